#include "output/slideshowlookahead.h"

#include "model/picture/dibimage.h"
#include "model/record/dpxfile.h"

#include <QTransform>

QImage LoadSlideShowPicture(const QString& recordPath, const QSize& box, QProgressBar* progress)
{
    Q_UNUSED(progress);  // the decoder reports no steps; the bar shows that a load runs
    if (recordPath.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive)) return QImage();
    // The picture is decoded from the record's own bytes: no work copy is written and read back.
    CDpxFile record;
    QByteArray stored;
    if (!record.ReadRecordAndPicture(recordPath, &stored)) return QImage();
    const int rotation = record.GetRotation();
    // The box as the picture lies in its file: a quarter turn swaps its sides.
    QSize fit = box.isEmpty() ? QSize(CDibImage::kMaxWidth, CDibImage::kMaxHeight)
                              : box.boundedTo(QSize(CDibImage::kMaxWidth, CDibImage::kMaxHeight));
    if (rotation % 2 != 0) fit.transpose();
    const QImage image = CDibImage::LoadFittedImage(stored, fit, true);
    stored = QByteArray();
    if (image.isNull() || !rotation) return image;
    // Turned as CDibImage::Rotate turns: 1 clockwise, 3 counter-clockwise, 2 a half turn.
    switch (rotation) {
    case 1: case -3: return image.transformed(QTransform().rotate(90));
    case 3: case -1: return image.transformed(QTransform().rotate(270));
    case 2: case -2: return image.transformed(QTransform().rotate(180));
    default: return image;   // a code Rotate leaves alone
    }
}

CSlideShowLookAhead::CSlideShowLookAhead() : m_thread([this] { run(); }) {}

CSlideShowLookAhead::~CSlideShowLookAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_request = Job{};
    }
    m_wake.notify_all();
    // A decode under way ends on its own; the thread is never killed.
    m_thread.join();
}

void CSlideShowLookAhead::Prepare(const QString& path, const QSize& box)
{
    const Job job{path, box};
    {
        std::lock_guard lock(m_mutex);
        if (job == m_working || (m_hasReady && job == m_readyJob)) return;
        m_request = job;
    }
    m_wake.notify_all();
}

bool CSlideShowLookAhead::Take(const QString& path, const QSize& box, QImage* image)
{
    const Job job{path, box};
    std::unique_lock lock(m_mutex);
    if (m_request == job) {
        // Not started: loading at once is as quick, and the worker need not do it again.
        m_request = Job{};
        return false;
    }
    m_done.wait(lock, [&] { return !(m_working == job); });
    if (!m_hasReady || !(m_readyJob == job)) return false;
    if (image) *image = std::move(m_ready);
    m_ready = QImage();
    m_readyJob = Job{};
    m_hasReady = false;
    return true;
}

void CSlideShowLookAhead::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_request.isEmpty(); });
            if (m_stop) return;
            job = m_request;
            m_request = Job{};
            m_working = job;
        }
        QImage image = LoadSlideShowPicture(job.path, job.box);
        {
            std::lock_guard lock(m_mutex);
            m_working = Job{};
            m_readyJob = job;
            m_ready = std::move(image);
            m_hasReady = true;
        }
        m_done.notify_all();
    }
}
