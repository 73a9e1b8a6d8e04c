#pragma once
// CXmlImpProgress (page 277 "XML読込みの進捗状況"): "XML読込み" imports the current medium into the
// new album and shows the import's log and two progress bars (the media, the photos of this
// medium). While it runs Back, Cancel and the window's close are gone and the button is disabled;
// afterwards the button reads "次の媒体" (the next medium's PHOTO.XML is asked for on the file page)
// or "閉じる". Back leads to the file page once the album exists, and is offered again after a
// medium failed.
#include "framework/wizardsheet.h"
#include "xmlstd/xmlimportengine.h"

#include <QElapsedTimer>

class CXmlImpSheet;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

class CXmlImpProgress : public WizardPage, public XmlImportProgress {
    Q_OBJECT
public:
    enum {
        IDD = 277,
        IDC_LOG = 1246,
        IDC_MEDIA_BAR = 1247,
        IDC_PHOTO_BAR = 1248,
        IDC_MEDIA_COUNT = 1249,
        IDC_PHOTO_COUNT = 1250,
        IDC_PHOTO_CAPTION = 1251,
        IDC_MEDIA_CAPTION = 1252,
    };
    enum RunState { Idle = 0, Started = 1, Running = 2, Done = 3 };

    CXmlImpProgress();

    bool OnSetActive() override;
    bool OnKillActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

    // XmlImportProgress
    void AppendLog(const QString& line) override;
    void SetMediaBarRange(int maximum) override;
    void SetMediaCounter(const QString& text) override;
    void SetMediumLine(const QString& text) override;
    void StepPhotoBar() override;
    void SetPhotoBarPos(int pos) override;
    void SetPhotoCounter(const QString& text) override;
    void SetPhotoLine(const QString& text) override;
    void Repaint() override;
    QWidget* Owner() const override;

    QWidget* GetDlgItem(int id) const;
    // The log as written (CR LF line ends).
    QString Log() const { return m_strLog; }
    int m_nRunState = Idle;

private:
    CXmlImpSheet* sheet() const;
    void setMediaBar();
    void repaintNow();

    QString m_strLog;
    QString m_strFinishCaption;
    QElapsedTimer m_sinceRepaint;
    QPlainTextEdit* m_log;
    QProgressBar* m_mediaBar;
    QProgressBar* m_photoBar;
    QLabel* m_mediaCount;
    QLabel* m_photoCount;
    QLabel* m_mediaCaption;
    QLabel* m_photoCaption;
};
