#pragma once
// The slide show's look-ahead: one worker thread that prepares the next picture of the show (its
// record read, the picture decoded quietly and turned by the rotation record) as a QImage, while
// the current one shows. The show asks for a path when it becomes due: a picture prepared for it is
// taken at once, one being prepared is waited for, and any other path is loaded there and then. The
// worker is waited for when the look-ahead goes, never killed. The lock guards only what is handed
// over, never a decode.
#include <QImage>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

class QProgressBar;

// Reads the record and the picture stored behind it (no work file is written), decodes the picture
// quietly and turns it by the record's rotation. The picture is fitted while it is read into box (as it stands on the screen, after the turn; at most
// 1600 x 1200, as the picture class reduces larger ones; an empty box is 1600 x 1200), which lets a
// JPEG decode at a fraction of its size. A null image when the record or its picture cannot be read,
// and for records of the XML folder (.dpd).
QImage LoadSlideShowPicture(const QString& recordPath, const QSize& box = QSize(), QProgressBar* progress = nullptr);

class CSlideShowLookAhead {
public:
    CSlideShowLookAhead();
    ~CSlideShowLookAhead();
    CSlideShowLookAhead(const CSlideShowLookAhead&) = delete;
    CSlideShowLookAhead& operator=(const CSlideShowLookAhead&) = delete;

    // Prepares path next, fitted into box (a request not yet started is replaced).
    void Prepare(const QString& path, const QSize& box);
    // The picture prepared for path and box: true and *image when it was prepared (a null image when
    // it could not be read), waiting while it is being prepared; false when it was not asked for.
    bool Take(const QString& path, const QSize& box, QImage* image);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    struct Job {
        QString path;
        QSize box;
        bool operator==(const Job&) const = default;
        bool isEmpty() const { return path.isEmpty(); }
    };
    Job m_request;     // waiting to be prepared
    Job m_working;     // being prepared
    Job m_readyJob;    // prepared
    QImage m_ready;
    bool m_hasReady = false;
    bool m_stop = false;
    std::thread m_thread;
};
