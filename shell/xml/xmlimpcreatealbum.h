#pragma once
// CXmlImpCreateAlbum (page 275 "新規アルバム作成"): the cover title and construction information of
// the album an import creates, filled from the first PHOTO.XML where it carries them. Next checks
// the album's name (its 工事名称) as the new-album dialog does, saves the nine histories and has the
// application create and open the album.
#include "framework/wizardsheet.h"
#include "xmlstd/xmlimportsession.h"

#include <QHash>

class CAppShell;

class CXmlImpCreateAlbum : public WizardPage {
    Q_OBJECT
public:
    enum { IDD = 275, IDC_TITLE = 1000, IDC_NAME = 1004 };

    CXmlImpCreateAlbum();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;

    // The strings into the controls (once they exist) and back.
    void PutStrings();
    void TakeStrings();
    // The caption of the album's name: the fourth cover caption.
    QString NameCaption() const;
    // The album of the import from this page's fields, made and opened by app as File > New does;
    // it becomes the wizard's m_pNewDoc. False when no album resulted (reported); what was made for
    // an album that could not be opened goes again, so that its name can be used again.
    bool CreateAlbum(CAppShell& app);
    // A control of dialog 275 by its id (fields 1000-1113, labels 1151-1167).
    QWidget* GetDlgItem(int id) const { return m_controls.value(id); }

    XmlImpAlbumInfo m_info;     // the cover title and the album's twenty construction strings
    QString m_szTitleItem[16];  // the application's cover captions, the field labels

private:
    void buildControls();

    QHash<int, QWidget*> m_controls;
    bool m_bControlsReady = false;
};
