#pragma once
// CXmlExpProgress (page 273 "XML出力の進捗状況"): the summary of the chosen settings, then, on
// "XML出力", the export with its log and two progress bars (the folders, the records of the folder
// at hand). While the export runs Back, Cancel and the window's close are gone and the button
// (now "閉じる") is disabled; afterwards it closes the wizard. Before anything is written, a
// delivery that the published DTD of its issue would refuse (a folder without photos, photos
// without a shooting date, named) is told, and the export goes ahead only on Yes.
#include "framework/wizardsheet.h"
#include "xmlstd/xmlexporter.h"

#include <QElapsedTimer>

class CXmlExpSheet;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

class CXmlExpProgress : public WizardPage, public XmlExportView {
    Q_OBJECT
public:
    enum {
        IDD = 273,
        IDC_LOG = 1246,
        IDC_OVERALL_BAR = 1247,
        IDC_FOLDER_BAR = 1248,
        IDC_OVERALL_COUNT = 1249,
        IDC_FOLDER_COUNT = 1250,
        IDC_FOLDER_CAPTION = 1251,
        IDC_OVERALL_CAPTION = 1252,
    };
    enum RunState { Idle = 0, Started = 1, Running = 2, Done = 3 };

    CXmlExpProgress();

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;
    // Applies the wizard's choices to the album and runs the export.
    bool DoExport();

    // XmlExportView
    void AppendLog(const QString& text) override;
    void SetBarRange(Bar bar, int maximum) override;
    void SetBarPos(Bar bar, int pos) override;
    void SetCount(Bar bar, const QString& text) override;
    void SetCaption(Bar bar, const QString& text) override;
    void Repaint(bool force) override;
    QWidget* MessageOwner() override;

    QWidget* GetDlgItem(int id) const;
    // The log as written (CR LF line ends).
    QString Log() const { return m_strLog; }
    int m_nRunState = Idle;
    quint64 m_nDivideSize = 0;  // bytes; 0 without a split

private:
    CXmlExpSheet* sheet() const;
    void showLog();
    // The question before an export that the published DTD would refuse; true to go ahead.
    bool ConfirmDelivery();
    // The summary's name of a standard.
    static QString StandardText(int index);

    QString m_strLog;
    QString m_strFinishCaption;
    QElapsedTimer m_sinceRepaint;
    QPlainTextEdit* m_log;
    QProgressBar* m_bars[2];
    QLabel* m_counts[2];
    QLabel* m_captions[2];
};
