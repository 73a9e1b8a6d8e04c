#pragma once
// CXmlExpSheet: the export wizard of the album's XML folder (command 32893 "XML情報のエクスポート").
// Its pages choose the standard (103), edit the construction information for the one standard
// that carries it (274), choose the output folder, the medium remark and the DTD copy (270) and the
// split over media (271); the last page (273) runs the export and shows its log.
//
// The pages keep their choices until Finish starts the export: only then do the standard, the DTD
// version, the remark, the DTD copy and the construction strings reach the album (a change marks
// it modified) and the output folder the setting "XmlExportFolder". Cancel changes nothing.
#include "xmlexpapplystandard.h"
#include "xmlexpkoujiinfo.h"
#include "xmlexpprogress.h"
#include "xmlexpselectdivide.h"
#include "xmlexpselectfolder.h"

#include "framework/wizardsheet.h"

class CRuvo11Doc;

class CXmlExpSheet : public WizardSheet {
    Q_OBJECT
public:
    CXmlExpSheet(int captionId, QWidget* parent = nullptr, int firstPage = 0);
    CXmlExpSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CXmlExpSheet() override;

    // The choices as the pages hold them now.
    int StandardIndex() const { return m_standardPage.m_nStandard; }
    int DtdVersion() const;
    // Puts the pages' choices into the album (Finish, before the export) and the output folder
    // into the setting.
    void ApplyToDocument();

    // The command: the wizard on the 2010 standard, the last output folder (or <base>/XmlSave),
    // the DTD copy on, the album's remark, no split.
    static void OnXmlExport(CRuvo11Doc* doc);
    // The output folder the wizard starts with.
    static QString InitialFolder();
    // Connects command 32893 of the album document to this wizard.
    static void Install();

    CRuvo11Doc* m_pDoc = nullptr;
    quint64 m_dwDtdSize = 0;  // byte size of the chosen DTD resource

    CXmlExpApplyStandard m_standardPage;
    CXmlExpKoujiInfo m_koujiPage;
    CXmlExpSelectFolder m_folderPage;
    CXmlExpSelectDivide m_dividePage;
    CXmlExpProgress m_progressPage;

private:
    void addPages();
};
