#pragma once
// CWaitProgressDlg: the small modeless window "しばらくお待ち下さい。" with a progress bar that
// long operations show while they work through a known number of items on the GUI thread. It is
// created with new, visible when the constructor returns, stepped by the caller through m_progress,
// and deletes itself once the caller destroys its window (DestroyWindow); the caller must not use
// the pointer after that. Stepping the bar repaints the window and handles pending paint and timer
// events, never user input, so the window stays drawn while the caller's loop runs.
//
// Code below the windows reaches it through the progress service (framework/progresswindow.h),
// whose program implementation is Service(): the application installs it at start-up.
#include "framework/progresswindow.h"

#include <QDialog>
#include <QProgressBar>

class WaitProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;
    void SetRange(int lower, int upper);
    void SetStep(int step) { m_step = step; }
    // Advances by the step and repaints.
    int StepIt();
    // Sets the position and repaints.
    int SetPos(int pos);
    int GetPos() const { return value(); }

private:
    friend class CWaitProgressDlg;
    void refresh();
    int m_step = 10;
};

class CWaitProgressDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 211;
    static constexpr int IDC_PROGRESS = 1070;

    explicit CWaitProgressDlg(QWidget* parent);

    // Hides the window and deletes the object when control returns to the event loop.
    void DestroyWindow();

    WaitProgressBar m_progress;

    // Escape, like the window's close box, only hides the window: the caller still holds the
    // pointer and goes on stepping the bar until it calls DestroyWindow.
    void reject() override;

    // The progress service whose windows are this dialog.
    static ProgressService& Service();

protected:
    bool OnInitDialog();
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_bDestroying = false;
};
