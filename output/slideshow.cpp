/*
 * Runs the show as a small state machine driven by OnTimer. m_nIndex names the current picture and
 * m_nElapsed its time on screen, with kBeforeFirst and kLoadPending as marks for work the next
 * tick must do; keys and commands mostly just set these or the show state, and the tick acts on
 * them. showCurrent loads the picture, has the next one prepared and then tells the host to
 * dissolve. The static functions at the end build the fitted frame, choose the dissolve passes and
 * carry out one pass.
 */
#include "output/slideshow.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/picture/drawimagefile.h"
#include "model/album/ruvo11doc.h"
#include "output/albumprintengine.h"
#include "output/slideshowmusic.h"

#include <QPainter>

namespace {

enum { IDS_CAPTION = 2000, IDS_TOO_MANY_PICTURES = 2107 };
enum { kFirstPattern = 163, kLastPattern = 178, kMusicError = 1 };

// The dissolve patterns 163 to 178: rows from the top, bit 7 the leftmost pixel, 1 keeps the old
// picture, 0 shows the new one.
const uchar kPatterns[16][8] = {
    {0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF}, {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},
    {0x77, 0xFF, 0x55, 0xFF, 0x77, 0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF},
    {0x55, 0xFF, 0x55, 0xEE, 0x55, 0xFF, 0x55, 0xEE}, {0x55, 0xBB, 0x55, 0xAA, 0x55, 0xBB, 0x55, 0xAA},
    {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xBB, 0x55, 0xAA}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0x55, 0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44, 0xAA}, {0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA},
    {0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA}, {0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA},
    {0x00, 0xAA, 0x00, 0x88, 0x00, 0xAA, 0x00, 0x88}, {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88},
    {0x00, 0x22, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

bool isXmlRecord(const QString& path)
{
    return path.endsWith(QLatin1String(".DPD"), Qt::CaseInsensitive);
}

} // namespace

CSlideShow::CSlideShow(Host* host, CSlideShowMusic* music, const SlideShowSettings& settings)
    : m_settings(settings), m_pHost(host), m_pMusic(music), m_lookAhead(std::make_unique<CSlideShowLookAhead>())
{
    if (m_pMusic) m_pMusic->m_notify = [this] { OnMusicNotify(); };
}

CSlideShow::~CSlideShow()
{
    if (m_pMusic) {
        if (m_pMusic->IsOpen()) m_pMusic->Stop();
        // The callback holds this, and the music object is not owned and may outlive the show, so
        // it must be detached here.
        m_pMusic->m_notify = nullptr;
    }
    // The look-ahead waits for a picture being prepared.
    m_lookAhead.reset();
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool CSlideShow::CollectPictures(CRuvo11Doc* doc, quint32 category, QWidget* owner)
{
    m_strPaths.clear();
    if (!doc) return true;
    CAlbumPrintEngine::SaveCurrentFolderList(doc);
    const QList<quint32> categories =
        m_settings.m_bSearchSubFolder ? doc->CategoriesDepthFirst(category) : QList<quint32>{category};
    const CRuvo11Doc::FolderWalk walk(doc);
    for (quint32 id : categories) {
        for (const QString& path : doc->RecordPathsOf(id)) {
            if (isXmlRecord(path)) continue;
            // Tested before the append, so exactly 500 pictures give no message; the 501st does,
            // and the first 500 stay collected.
            if (m_strPaths.size() >= kMaxPictures) {
                Prompt::instance().message(owner, Strings::get(IDS_TOO_MANY_PICTURES), Strings::get(IDS_CAPTION),
                                           Prompt::Information, Prompt::Ok);
                return false;
            }
            m_strPaths.append(path);
        }
    }
    const CommandWindow commandWindow(owner);
    walk.tell();
    return true;
}

void CSlideShow::SetPictures(const QStringList& paths)
{
    m_strPaths = paths.mid(0, kMaxPictures);
}

// ---------------------------------------------------------------------------------------------
// The show

void CSlideShow::showCurrent()
{
    // kBeforeFirst is larger than any list the limit of 500 allows, so it fails this test too. The
    // host is told even when the load failed; Picture() then still holds the earlier image.
    if (m_nIndex < m_strPaths.size()) LoadPicture(m_strPaths[m_nIndex]);
    if (m_pHost) m_pHost->DissolvePicture();
}

void CSlideShow::OnTimer()
{
    auto end = [this] {
        if (m_nMusicState != NoMusic) StopMusic();
        if (m_pHost) m_pHost->EndShow();
    };
    if (m_nIndex == kBeforeFirst) {
        if (m_settings.m_bUseBGM) StartMusic(m_settings.m_strBGMPath);  // a failure leaves the show silent
        // Makes the tick that moves to the first picture go on into the load branch below instead
        // of waiting for another tick.
        m_nElapsed = kLoadPending;
        if (!NextPicture()) {
            end();
            return;
        }
    }
    // Comes before the pause test, so stepping with the keys while paused still shows the new
    // picture.
    if (m_nElapsed == kLoadPending) {
        m_nElapsed = 0;
        showCurrent();
        // The state starts as Ending, so the first picture must set it to Running; a paused show
        // stays paused.
        if (m_nShowState != Paused) m_nShowState = Running;
        return;
    }
    if (m_nShowState == Ending) {
        end();
        return;
    }
    if (m_nShowState == Paused) return;
    if (!m_settings.m_bAutoPage) return;
    // m_nElapsed grows by 100 a tick and must exceed the limit: with 2 seconds, 2000 is not
    // enough, the 21st tick after the picture raises it to 2100 and the 22nd moves on.
    if (m_nElapsed > quint32(m_settings.m_nDisplayTime) * 1000u) {
        if (!NextPicture()) {
            end();
            return;
        }
        // After a wrap there is no picture to show yet; the next tick takes the kBeforeFirst path
        // above.
        if (m_nIndex != kBeforeFirst) {
            m_nElapsed = 0;
            showCurrent();
        }
    } else {
        m_nElapsed += 100;
    }
}

bool CSlideShow::NextPicture()
{
    if (m_strPaths.isEmpty()) return false;
    m_nIndex = quint16(m_nIndex + 1);  // before the first (0xFFFF) becomes 0
    // With three pictures, index 2 becomes 3 and fails here: without repeat the show is over, with
    // repeat the index goes back to kBeforeFirst and true means go on.
    if (m_nIndex < m_strPaths.size()) return true;
    if (!m_settings.m_bRepeat) return false;
    m_nIndex = kBeforeFirst;
    // The next tick starts the music again with the first picture.
    if (m_settings.m_bUseBGM && m_nMusicState != NoMusic) StopMusic();
    return true;
}

bool CSlideShow::PrevPicture()
{
    // On the first picture the index stays 0, and since the callers mark a load as pending, that
    // picture is loaded and shown again.
    if (m_nIndex != kBeforeFirst && m_nIndex > 0) --m_nIndex;
    return true;
}

bool CSlideShow::OnKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape: m_nShowState = Ending; break;
    case Qt::Key_Space: OnSlideShowPause(); break;
    case Qt::Key_Left:
        PrevPicture();
        m_nElapsed = kLoadPending;
        break;
    case Qt::Key_Right: return OnSlideShowNext();
    default: break;
    }
    return true;
}

bool CSlideShow::OnSlideShowNext()
{
    if (!NextPicture()) {
        if (m_nMusicState != NoMusic) StopMusic();
        if (m_pHost) m_pHost->EndShow();
        return false;
    }
    m_nElapsed = kLoadPending;
    return true;
}

void CSlideShow::OnSlideShowPrev()
{
    PrevPicture();
    m_nElapsed = kLoadPending;
}

void CSlideShow::OnSlideShowPause()
{
    if (m_nShowState == Running) {
        if (m_nMusicState != NoMusic) PauseMusic();
        m_nShowState = Paused;
    } else {
        if (m_nMusicState == MusicPaused) ResumeMusic();
        m_nShowState = Running;
    }
}

bool CSlideShow::CanGoNext() const
{
    return m_settings.m_bRepeat || int(m_nIndex) + 1 < m_strPaths.size();
}

bool CSlideShow::CanGoPrev() const
{
    return m_nIndex != kBeforeFirst && m_nIndex > 0;
}

QString CSlideShow::nextPathInOrder() const
{
    if (m_nIndex == kBeforeFirst) return m_strPaths.value(0);
    if (int(m_nIndex) + 1 < m_strPaths.size()) return m_strPaths[m_nIndex + 1];
    return m_settings.m_bRepeat ? m_strPaths.value(0) : QString();
}

bool CSlideShow::LoadPicture(const QString& path)
{
    if (isXmlRecord(path)) return false;
    QImage image;
    // Path and client size must both match what was prepared, so after a resize the picture is
    // loaded directly. True with a null image means the worker could not read it, and no second
    // attempt is made.
    if (!m_lookAhead->Take(path, m_client, &image)) {
        StatusProgressHost* host = StatusProgressHost::instance();
        QProgressBar* bar = host ? host->beginProgress() : nullptr;
        image = LoadSlideShowPicture(path, m_client, bar);
        if (host && bar) host->endProgress(bar);
    }
    bool loaded = false;
    if (!image.isNull()) {
        m_picture = std::move(image);
        m_bLoaded = true;
        loaded = true;
    }
    // A picture that could not be read keeps the previous one on the screen.
    const QString next = nextPathInOrder();
    // Asked for only after Take, because the look-ahead holds one prepared picture and a new one
    // would replace it. A single repeating picture is its own next and needs no preparation.
    if (!next.isEmpty() && next != path) m_lookAhead->Prepare(next, m_client);
    return loaded;
}

void CSlideShow::OnSize()
{
    if (m_nIndex == kBeforeFirst || m_nIndex >= m_strPaths.size() || m_strPaths[m_nIndex].size() <= 4) return;
    m_nElapsed = 0;
    showCurrent();
}

// ---------------------------------------------------------------------------------------------
// Music

int CSlideShow::StartMusic(const QString& path)
{
    if (!m_pMusic || !m_pMusic->Start(path)) return kMusicError;
    m_nMusicState = Playing;
    return 0;
}

int CSlideShow::StopMusic()
{
    if (m_pMusic && !m_pMusic->Stop()) return kMusicError;
    m_nMusicState = NoMusic;
    return 0;
}

int CSlideShow::PauseMusic()
{
    if (!m_pMusic || !m_pMusic->Pause()) {
        if (m_pMusic) m_pMusic->Stop();
        return kMusicError;
    }
    m_nMusicState = MusicPaused;
    return 0;
}

int CSlideShow::ResumeMusic()
{
    if (!m_pMusic || !m_pMusic->Resume()) {
        if (m_pMusic) m_pMusic->Stop();
        return kMusicError;
    }
    m_nMusicState = Resumed;
    return 0;
}

void CSlideShow::OnMusicNotify()
{
    if (m_nMusicState == Playing) StopMusic();  // played once, not looped
    else if (m_nMusicState == Resumed) m_nMusicState = Playing;
}

// ---------------------------------------------------------------------------------------------
// Fitting and the dissolve

QRect CSlideShow::FitRect(const QSize& client, int w, int h)
{
    const int cw = client.width(), ch = client.height();
    // The second step works on the result of the first: 1600 x 1600 in a client of 800 x 600
    // becomes 800 x 800, then 600 x 600, placed at left 100, top 0.
    if (w > 0 && cw < w) {
        h = int(double(h) * cw / w);
        w = cw;
    }
    if (h > 0 && ch < h) {
        w = int(double(w) * ch / h);
        h = ch;
    }
    const int left = (cw - w) / 2, top = (ch - h) / 2;
    return QRect(QPoint(left, top), QPoint(left + w - 1, top + h - 1));
}

QList<int> CSlideShow::DissolveBitmaps(const QSize& client)
{
    const qint64 area = qint64(client.width()) * client.height();
    // An area up to 640 x 480 gets all 16 passes. Up to 800 x 600 it is every second pattern, 163
    // to 177, plus 178, so 9 passes; larger areas take 163, 167, 171, 175 and 178.
    const int step = area <= 307200 ? 1 : area <= 480000 ? 2 : 4;
    QList<int> ids;
    for (int k = 0; k < 16; k += step) ids << kFirstPattern + k;
    if (15 % step != 0) ids << kLastPattern;
    return ids;
}

const uchar* CSlideShow::Pattern(int bitmapId)
{
    if (bitmapId < kFirstPattern || bitmapId > kLastPattern) return nullptr;
    return kPatterns[bitmapId - kFirstPattern];
}

void CSlideShow::DissolvePass(QImage* memory, const QImage& next, int bitmapId)
{
    const uchar* rows = Pattern(bitmapId);
    if (!memory || !rows || memory->size() != next.size()) return;
    if (memory->format() != QImage::Format_RGB32) *memory = memory->convertToFormat(QImage::Format_RGB32);
    const QImage source = next.format() == QImage::Format_RGB32 ? next : next.convertToFormat(QImage::Format_RGB32);
    const int w = memory->width(), h = memory->height();
    for (int y = 0; y < h; ++y) {
        const uchar bits = rows[y & 7];
        if (bits == 0xFF) continue;  // the whole row keeps the old picture
        auto* d = reinterpret_cast<quint32*>(memory->scanLine(y));
        const auto* s = reinterpret_cast<const quint32*>(source.constScanLine(y));
        if (bits == 0x00) {
            std::copy(s, s + w, d);
            continue;
        }
        // D = pattern ? D : S, the pattern's columns repeating every 8 pixels from the left edge.
        for (int x0 = 0; x0 < 8 && x0 < w; ++x0) {
            // A row byte of 0xDD has bits 0x20 and 0x02 clear, so columns 2, 6, 10, 14 and so on
            // take the new picture.
            if (bits & (0x80 >> x0)) continue;
            for (int x = x0; x < w; x += 8) d[x] = s[x];
        }
    }
}

QImage CSlideShow::ComposeFrame(const QSize& client, const QImage& picture)
{
    QImage frame(client, QImage::Format_RGB32);
    frame.fill(Qt::black);
    // An empty client gives a null frame that cannot be painted on, so this must come before the
    // painter.
    if (picture.isNull() || client.isEmpty()) return frame;
    const QRect target = FitRect(client, picture.width(), picture.height());
    QPainter p(&frame);
    // At equal size the pixels are drawn unscaled; smoothing is turned on only for a shrunken
    // picture.
    if (target.size() == picture.size()) {
        p.drawImage(target.topLeft(), picture);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, picture);
    }
    return frame;
}
