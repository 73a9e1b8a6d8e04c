/*
 * Asks for a PHOTO.XML path and loads the file into the sheet's m_strXml for the import.
 * OnWizardNext drives the work: it locks the controls, loads the text, checks the encoding and,
 * for the first medium, the structure, then picks the next page. The path, text, photo total and
 * DTD version are kept in the sheet, not here, because the other pages and later media need them.
 * A refused file leaves m_strXml empty and the wizard on this page.
 */
#include "xmlimpselectfile.h"

#include "xmlimpsheet.h"

#include "shell/common/appshell.h"
#include "shell/controls/filedialogex.h"

#include "framework/prompt.h"
#include "framework/registrystore.h"
#include "framework/strings.h"
#include "model/text/drawhelpers.h"
#include "xmlstd/xmlimportfile.h"
#include "xmlstd/xmlstructurecheck.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
enum { IDS_XML_IMPORT_FILE = 2305 };  // "XmlImportFile"
} // namespace

CXmlImpSelectFile::CXmlImpSelectFile() : WizardPage(IDD, QStringLiteral("読み出しファイルの指定")) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("読み出すXMLﾌｧｲﾙ："), this), 0, 0, 1, 2);
    m_path = new QLineEdit(this);
    m_browse = new QPushButton(QStringLiteral("選択"), this);
    // In a dialog Qt lets Enter press an auto-default button; without this, Enter could open the
    // file dialog.
    m_browse->setAutoDefault(false);
    grid->addWidget(m_path, 1, 0);
    grid->addWidget(m_browse, 1, 1);
    m_explanation = new QLabel(this);
    m_explanation->setWordWrap(true);
    m_explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_explanation, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    // textChanged also fires for setText, so a path set by OnInitDialog or OnBrowse updates Next
    // just as typing does.
    connect(m_path, &QLineEdit::textChanged, this, &CXmlImpSelectFile::OnChangePath);
    connect(m_browse, &QPushButton::clicked, this, &CXmlImpSelectFile::OnBrowse);
}

// The cast is unchecked: this page may only be added to a CXmlImpSheet.
CXmlImpSheet* CXmlImpSelectFile::sheet() const { return static_cast<CXmlImpSheet*>(GetSheet()); }

QWidget* CXmlImpSelectFile::GetDlgItem(int id) const {
    switch (id) {
    case IDC_EXPLANATION: return m_explanation;
    case IDC_PATH: return m_path;
    case IDC_BROWSE: return m_browse;
    default: return nullptr;
    }
}

bool CXmlImpSelectFile::OnInitDialog() {
    // The explanation's own face, in the size of the page's other texts: a larger size stands out
    // from the page as a heading would.
    m_font = CreateShiftJisPointFont(120, QStringLiteral("ＭＳ Ｐゴシック"), m_explanation);
    const QFont page = font();
    // Qt reports a point size of -1 for a font that was set in pixels; the pixel size is used
    // then.
    if (page.pointSizeF() > 0) m_font.setPointSizeF(page.pointSizeF());
    else m_font.setPixelSize(page.pixelSize());
    m_explanation->setFont(m_font);
    m_path->setText(sheet()->m_strPath);
    return true;
}

QString CXmlImpSelectFile::Explanation() const {
    const CXmlImpSheet* s = sheet();
    QString text;
    // Medium 2 and later get the text with the number. Medium 1 has two endings, since it can be
    // asked for again after its album was made, and Next then leads to the import.
    if (s->m_nMedium > 1) {
        text = FormatText(QStringLiteral("%d 枚目の媒体のPHOTO.XMLファイルのパスを設定してください。\n"), {s->m_nMedium}) +
               QStringLiteral("[次へ] ボタンを押すと、PHOTO.XMLの読込みを行うページへ移動します。\n");
    } else {
        text = QStringLiteral("PHOTO.XMLファイルのパスをテキストボックスに、設定してください。\n"
                              "記録媒体が複数存在するものでは、一枚目のものを設定してください。\n");
        text += s->m_pNewDoc ? QStringLiteral("[次へ] ボタンを押すと、PHOTO.XMLの読込みを行うページへ移動します。\n")
                             : QStringLiteral("[次へ] ボタンを押すと、アルバムを新規に作成するページへ移動します。\n");
    }
    return text + QStringLiteral("\nキャンセルするには、[キャンセル] ボタンを押してください。\n");
}

bool CXmlImpSelectFile::OnSetActive() {
    WizardSheet* s = GetSheet();
    s->SetWizardButtons(WizardSheet::PSWIZB_NEXT);
    s->GetButton(WizardSheet::IDHELP)->hide();
    s->GetButton(WizardSheet::IDCANCEL)->show();
    s->SetCloseEnabled(true);
    m_explanation->setText(Explanation());
    // Coming back to the page does not change the text, so no signal arrives; Next has to be set
    // from the path here.
    OnChangePath();
    return true;
}

void CXmlImpSelectFile::OnChangePath() {
    // The sheet is tested because the text can change while the page has none.
    if (WizardSheet* s = GetSheet()) s->GetButton(WizardSheet::ID_WIZNEXT)->setEnabled(!m_path->text().isEmpty());
}

void CXmlImpSelectFile::OnBrowse() {
    CFileDialogEx dlg(true, QStringLiteral(".XML"), m_path->text().left(260), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                      QStringLiteral("写真情報管理ﾌｧｲﾙ (PHOTO.XML)|PHOTO.XML||"), GetSheet());
    dlg.m_purpose = DialogPurpose::Deliveries;
    if (dlg.DoModal() == CFileDialogEx::IDOK) m_path->setText(dlg.GetPathName());
}

void CXmlImpSelectFile::EnableControls(bool enable) {
    WizardSheet* s = GetSheet();
    m_path->setEnabled(enable);
    m_browse->setEnabled(enable);
    // Switching back on keeps the rule of OnChangePath: with an empty path Next stays disabled.
    s->GetButton(WizardSheet::ID_WIZNEXT)->setEnabled(enable && !m_path->text().isEmpty());
    s->GetButton(WizardSheet::IDCANCEL)->setEnabled(enable);
    s->SetCloseEnabled(enable);
    if (enable) WizardSheet::FlushInputWhileDisabled();
}

bool CXmlImpSelectFile::CheckXmlStructure() {
    CXmlImpSheet* s = sheet();
    // The album page shows what this file says, not what an earlier one said.
    XmlImpAlbumInfo& album = s->m_pageAlbum.m_info;
    for (QString& k : album.m_strKoujiInfo) k.clear();
    QString error;
    // fromRawData does not copy: text points into m_strXml, which must stay unchanged until the
    // check is over.
    const QByteArray text = QByteArray::fromRawData(s->m_strXml, qsizetype(s->m_strXml.GetLength()));
    if (!XmlStructureCheck::CheckXmlStructure(text, AppShell().m_xmlTags02, &album, &s->m_nDtdVersion, &error)) {
        Prompt::warn(error, s);
        return false;
    }
    // Does nothing until the album page has been initialised; its OnInitDialog shows the strings
    // later.
    s->m_pageAlbum.PutStrings();
    return true;
}

int CXmlImpSelectFile::OnWizardNext() {
    CXmlImpSheet* s = sheet();
    s->m_strPath = m_path->text();
    EnableControls(false);
    int result = -1;
    {
        WaitCursor wait;
        auto refuse = [&](const QString& message) {
            Prompt::warn(message, s);
            return -1;
        };
        const QFileInfo file(s->m_strPath);
        QString error;
        // Emptied before the load, so that a refusal cannot leave the text of the medium read
        // before.
        s->m_strXml.Empty();
        if (!file.isFile() || !file.isReadable()) {
            result = refuse(QStringLiteral("指定されたファイルは、存在しないか、または、読み出しアクセスできません。"));
        } else if (!XmlImportFile::LoadXmlFile(s->m_strPath, s->m_strXml, error)) {
            result = refuse(error.isEmpty() ? QStringLiteral("PHOTO.XMLの内容の取得に失敗しました。") : error);
        } else if (const QString encoding = XmlImportFile::CheckEncoding(s->m_strXml, qsizetype(s->m_strXml.GetLength()));
                   !encoding.isEmpty()) {
            result = refuse(encoding);
        } else if (s->m_nMedium == 1 && (s->m_nPhotoTotal = 0, !CheckXmlStructure())) {
            // Reached only for medium 1, whose photo total was set to 0 before the check.
            // CheckXmlStructure has already shown the particular error; this message follows it.
            // Later media skip both the reset and the check.
            result = refuse(QStringLiteral("PHOTO.XMLの書式が不正です。"));
        } else {
            // Stored only once all checks have passed, so InitialPath never offers a path that was
            // refused here.
            RegistryStore::instance().setString(QString(), Strings::get(IDS_XML_IMPORT_FILE), s->m_strPath);
            // 0 means the following page in the sheet's order, the album page; a page id jumps
            // straight to that page.
            result = s->m_pNewDoc ? int(CXmlImpProgress::IDD) : 0;
        }
        if (result == -1) s->m_strXml.Empty();
    }
    EnableControls(true);
    return result;
}
