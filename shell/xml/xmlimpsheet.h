#pragma once
// CXmlImpSheet: the import wizard of a delivery (command 32917 "XMLのｲﾝﾎﾟｰﾄ"). Its pages ask for the
// first medium's PHOTO.XML (276), describe the new album and create it (275), and import the medium
// into the album's XML folder with a log (277); then, medium after medium, they ask for the next
// medium's PHOTO.XML and import it, up to the number of media the first PHOTO.XML names.
//
// The sheet holds what its pages and the import engine share (XmlImportSession): the medium and
// its PHOTO.XML, the loaded text, the album made for the import and the counts. The album stays
// open with what was imported when the wizard is cancelled or a medium fails; an album into which
// nothing was imported goes when the wizard ends.
#include "xmlimpcreatealbum.h"
#include "xmlimpprogress.h"
#include "xmlimpselectfile.h"

#include "framework/wizardsheet.h"
#include "xmlstd/xmlimportsession.h"

class CRuvo11Doc;
struct XmlTagTables;

class CXmlImpSheet : public WizardSheet, public XmlImportSession {
    Q_OBJECT
public:
    CXmlImpSheet(int captionId, QWidget* parent = nullptr, int firstPage = 0);
    CXmlImpSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CXmlImpSheet() override;

    // The PHOTO.XML the wizard starts with: the setting "XmlImportFile", else PHOTO.XML in the base
    // folder.
    static QString InitialPath();
    // Imports medium of this wizard's PHOTO.XML into doc by the given tag tables; false when the
    // medium stopped.
    bool ImportMedium(CRuvo11Doc* doc, int medium, const XmlTagTables& tables);

    // An album the wizard made that received no photo is closed and its files removed, so that a
    // refused delivery leaves nothing behind; one with anything else in its photo folder stays.
    void DiscardEmptyAlbum();

    CXmlImpSelectFile m_pageFile;
    CXmlImpCreateAlbum m_pageAlbum;
    CXmlImpProgress m_pageProgress;

protected:
    // The wizard ends: Finish, Cancel or the window's close.
    void done(int result) override;

private:
    void addPages();
};
