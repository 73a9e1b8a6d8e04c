#pragma once
// A property sheet in wizard mode, in place of the class library's: pages shown one after another
// with Back, Next (or Finish), Cancel and Help buttons. The pages' handlers answer as the class
// library's do:
//   OnWizardNext / OnWizardBack: 0 goes to the page after (before) this one, -1 stays, any other
//     value is the id of the page to show;
//   OnKillActive: false keeps the page (after Next or Back has chosen where to go);
//   OnWizardFinish: true ends the sheet, false keeps it open (a page that works inside its Finish
//     handler renames the button, disables it while it works and keeps the sheet open after).
// While a page works inside a handler no events are processed: it repaints the sheet itself
// (RepaintNow), and it may hide Back and Cancel and turn off the window's close for the run.
// Input the user gave meanwhile is delivered, and ignored, before the buttons come back
// (FlushInputWhileDisabled).
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class WizardSheet;

class WizardPage : public QWidget {
    Q_OBJECT
public:
    // id: the page's dialog id (what OnWizardNext may answer); title: its caption.
    WizardPage(int id, const QString& title, QWidget* parent = nullptr);

    int GetId() const { return m_nId; }
    QString GetTitle() const { return m_strTitle; }
    WizardSheet* GetSheet() const { return m_pSheet; }

    // Once, before the page is shown for the first time.
    virtual bool OnInitDialog() { return true; }
    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    virtual bool OnWizardFinish() { return true; }

private:
    friend class WizardSheet;
    int m_nId;
    QString m_strTitle;
    WizardSheet* m_pSheet = nullptr;
    bool m_bInitialised = false;
};

class WizardSheet : public QDialog {
    Q_OBJECT
public:
    enum ButtonId { IDCANCEL = 2, IDHELP = 9, ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025 };
    enum WizardButtons : unsigned { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };
    // DoModal's answers.
    enum { IDOK = 1 };

    explicit WizardSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~WizardSheet() override;

    // What the Help button of every sheet does; the program installs the opening of its manual.
    static void setHelpHandler(std::function<void()> handler);
    static bool hasHelpHandler();

    // The sheet does not own its pages' lifetimes beyond Qt's parenting: pages become its children.
    void AddPage(WizardPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    WizardPage* GetPage(int index) const { return m_pages.value(index); }
    WizardPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    int GetPageIndex(const WizardPage* page) const { return int(m_pages.indexOf(page)); }

    // Shows the first page (its OnInitDialog and OnSetActive run) and runs the sheet modally:
    // IDOK after Finish, IDCANCEL after Cancel.
    int DoModal();
    // Shows the first page without running modally (tests drive the sheet through PressButton).
    void Start();
    // Presses a button as the user would; false when it is hidden or disabled.
    bool PressButton(int id);
    // Makes the page at index the active one, as a page's Finish may ask: the active page is left
    // (OnKillActive; false keeps it) and the other one set up (OnInitDialog once, OnSetActive).
    bool SetActivePage(int index);

    // Which of Back, Next and Finish are offered (PSWIZB_*): Finish takes Next's place.
    void SetWizardButtons(unsigned flags);
    QPushButton* GetButton(int id) const;
    // The window's close (title bar, Escape); off while a page works.
    void SetCloseEnabled(bool enabled) { m_bCloseEnabled = enabled; }
    bool IsCloseEnabled() const { return m_bCloseEnabled; }
    // Paints the sheet now, while the event loop is not running.
    void RepaintNow();
    // Delivers the input queued while a page worked; disabled and hidden buttons ignore it.
    static void FlushInputWhileDisabled();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onBack();
    void onNext();
    void onFinish();
    void onCancel();
    bool activate(int index);
    int indexOfId(int id) const;
    void updateDefault();

    QList<WizardPage*> m_pages;
    int m_nActive = -1;
    int m_nFirstPage = 0;
    bool m_bCloseEnabled = true;
    QLabel* m_heading = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};
