#pragma once
// The slide show without its window: the pictures of a category (and the categories below it) in
// show order, the 100 ms tick that shows, times and advances them, the keys and commands that step,
// pause and end the show, the background music's states, fitting a picture into the window and the
// dissolve from one picture to the next.
//
// The window (CSlideShowView in the shell) owns a CSlideShow, feeds it its timer ticks, keys,
// commands and the music's notices, and answers through Host: show the current picture with the
// dissolve, and end the show. Pictures are loaded quietly (no message box, no nested event loop):
// one that cannot be read keeps the previous picture on the screen. While a picture shows, the next
// one in show order is prepared on one worker thread; the tick takes it when it is due, else loads
// at once.
#include "output/slideshowlookahead.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <memory>

class CRuvo11Doc;
class CSlideShowMusic;
class QWidget;

// The seven settings of the show ("SOFTWARE\QUMA\RUVO\SLIDESHOW").
struct SlideShowSettings {
    bool m_bSearchSubFolder = true;
    bool m_bUseBGM = false;
    QString m_strBGMPath;
    quint16 m_nDisplayTime = 2;   // seconds, 0 to 65535
    bool m_bRepeat = false;
    bool m_bAutoPage = true;
    qint16 m_nScreenStyle = 0;    // 0 full screen, 1 a window
};

class CSlideShow {
public:
    static constexpr int kMaxPictures = 500;
    static constexpr quint16 kBeforeFirst = 0xFFFF;
    static constexpr quint32 kLoadPending = 0xFFFFFFFFu;
    enum ShowState { Ending = 0, Running = 1, Paused = 2 };
    enum MusicState { NoMusic = 0, Playing = 1, MusicPaused = 2, Resumed = 4 };

    class Host {
    public:
        virtual ~Host() = default;
        // Shows the current picture (Picture()) with the dissolve.
        virtual void DissolvePicture() = 0;
        // Ends the show: the window (or its frame) goes.
        virtual void EndShow() = 0;
        // The status-bar progress of a load that could not be prepared ahead (may do nothing).
        virtual void BeginLoadProgress() {}
        virtual void EndLoadProgress() {}
    };

    // music may be null (no music at all); neither is owned.
    CSlideShow(Host* host, CSlideShowMusic* music, const SlideShowSettings& settings);
    ~CSlideShow();
    CSlideShow(const CSlideShow&) = delete;
    CSlideShow& operator=(const CSlideShow&) = delete;

    // ---- pictures ----
    // Saves the album's shown folder list first (a list just sorted plays in its new order), then
    // collects the .dpx records of category (and, with m_bSearchSubFolder, of the categories below
    // it, depth first). At 500 pictures message 2107 is shown once (owner: owner) and the walk ends
    // with false; the show runs with what it has.
    bool CollectPictures(CRuvo11Doc* doc, quint32 category, QWidget* owner);
    // For tests and the benchmark: the pictures to show.
    void SetPictures(const QStringList& paths);
    const QStringList& Paths() const { return m_strPaths; }
    int Count() const { return int(m_strPaths.size()); }

    // ---- the show ----
    void OnTimer();
    bool NextPicture();
    bool PrevPicture();
    // Esc, Space, Left and Right (Qt key codes); false when the show has ended at once (Right past
    // the last picture without repeat), so the key is not passed on.
    bool OnKeyDown(int key);
    // The window's commands.
    void OnSlideShowEnd() { m_nShowState = Ending; }
    // False when the show ended at once.
    bool OnSlideShowNext();
    void OnSlideShowPrev();
    void OnSlideShowPause();
    bool CanGoNext() const;
    bool CanGoPrev() const;
    bool IsPauseChecked() const { return m_nShowState != Running; }

    // Loads the current picture (a prepared one when ready), then has the next one prepared. A
    // picture that cannot be read keeps the previous one; false then.
    bool LoadPicture(const QString& path);
    const QImage& Picture() const { return m_picture; }
    bool IsLoaded() const { return m_bLoaded; }
    // The window's client size: pictures are decoded fitted into it (at most 1600 x 1200).
    void SetClientSize(const QSize& client) { m_client = client; }
    // After the size of the window changed: the current picture is loaded again and shown.
    void OnSize();

    // ---- music ----
    int StartMusic(const QString& path);
    int StopMusic();
    int PauseMusic();
    int ResumeMusic();
    // The music's notice: a play once played ends the music; the notice of the request that a
    // resume replaced only brings the state back to playing.
    void OnMusicNotify();

    // ---- fitting and the dissolve ----
    // The picture w x h centred in the client, shrunk (never enlarged) to fit; right and bottom
    // inclusive.
    static QRect FitRect(const QSize& client, int w, int h);
    // The pattern bitmaps (163 to 178) of the passes for a client size: every one, every second or
    // every fourth by the client's area, 178 always last.
    static QList<int> DissolveBitmaps(const QSize& client);
    // The 8 rows of pattern bitmap id (bit 7 the leftmost pixel; 1 keeps the old picture).
    static const uchar* Pattern(int bitmapId);
    // One pass (raster operation 0xAC0744): where the pattern, anchored at the window's (0, 0), is
    // black memory takes next's pixel, where it is white memory keeps its own. Both RGB32 of one size.
    static void DissolvePass(QImage* memory, const QImage& next, int bitmapId);
    // The picture drawn into a black client-size frame at its fitted place.
    static QImage ComposeFrame(const QSize& client, const QImage& picture);

    // ---- state (as the window's members) ----
    quint16 m_nIndex = kBeforeFirst;
    quint32 m_nElapsed = kLoadPending;
    quint16 m_nShowState = Ending;
    quint16 m_nMusicState = NoMusic;
    SlideShowSettings m_settings;

private:
    QString nextPathInOrder() const;
    void showCurrent();

    Host* m_pHost;
    CSlideShowMusic* m_pMusic;
    QStringList m_strPaths;
    QImage m_picture;
    bool m_bLoaded = false;
    QSize m_client;
    std::unique_ptr<CSlideShowLookAhead> m_lookAhead;
};
