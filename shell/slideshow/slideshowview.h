#pragma once
// CSlideShowView: the window of a slide show. Full screen (style 0) it is a frameless top-level
// window that stays on top of the primary screen; as a window (style 1) it fills a maximised album
// window of the slide-show template (131). It shows the pictures of the album's selected category
// one after another with the dissolve, on its 100 ms tick, and answers the keys (Esc ends, Space
// pauses, Left and Right step) and the show's commands (32842-32845). While it runs, the main
// menu's popups but ｳｨﾝﾄﾞｳ are greyed and given back when it goes.
//
// The show itself (order, timing, keys, music states, fitting, the dissolve) is CSlideShow's. The
// style the show started with decides how it ends. Closing the album ends a full-screen show first.
#include "framework/view.h"
#include "model/album/ruvo11doc.h"
#include "output/slideshow.h"

#include <QBasicTimer>
#include <QImage>
#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>

class CSlideShowMusic;
class QAction;

class CSlideShowView : public View, public CRuvo11Doc::RecordWindow, private CSlideShow::Host {
    Q_OBJECT
public:
    explicit CSlideShowView(QWidget* parent = nullptr);
    ~CSlideShowView() override;

    // Makes the album's commands 32841 (start) and 32846 (settings) open the show and its dialog.
    static void Install();
    // 32841: the show of the album's selected category, full screen or in a window by the setting.
    static void StartShow(CRuvo11Doc& album);

    // The window's creation: the album's pictures are collected, the tick starts, the menus grey.
    // False when there is no album.
    bool OnCreate();
    // The windowed show: the frame's document is the album.
    void OnInitialUpdate() override;
    void OnDocumentClosing() override;
    void OnDestroy() override;
    Kind recordWindowKind() const override { return SlideShow; }
    void activateRecordWindow() override;

    CSlideShow* Show() const { return m_show.get(); }
    const QImage& Memory() const { return m_memory; }
    bool IsRunning() const { return m_timer.isActive(); }

    // The show's album (null once it has gone).
    CRuvo11Doc* m_pDoc = nullptr;
    // Window style: the active album window was maximised when the show started.
    bool m_bChildWasMaximized = false;
    QPointer<QMdiSubWindow> m_pStartedFrom;  // the window that was active when a windowed show began
    // The style the show started with.
    qint16 m_nStartStyle = 0;

    // Test seam: the music of new shows (null: Qt Multimedia's player).
    static std::function<CSlideShowMusic*()> s_makeMusic;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // CSlideShow::Host
    void DissolvePicture() override;
    void EndShow() override;

    void registerCommands();
    // Greys the current main menu's popups (all but ｳｨﾝﾄﾞｳ), keeping what it greyed to give back.
    void greyMenus();
    void restoreMenus();
    // The show lets go of the album and the window (once).
    void finish();

    std::unique_ptr<CSlideShowMusic> m_music;
    std::unique_ptr<CSlideShow> m_show;
    QImage m_memory;                  // what the window shows
    QBasicTimer m_timer;
    QList<QPointer<QAction>> m_greyed;
    bool m_bCreated = false;
    bool m_bFinished = false;
    bool m_bEnding = false;
};
