/*
 * Runs the modal dialog that edits an album's title and construction strings. The strings live
 * twice, in the public members and in the controls: putStrings copies members to controls when the
 * dialog starts, takeStrings copies them back when OK is clicked. Both go through a twenty-entry
 * array whose order the kKouji table fixes. The caller sets m_nMode, the captions and the strings,
 * calls DoModal, and reads the members only after IDOK, since a refused OK has already changed
 * them.
 */
#include "shell/album/createalbumdlg.h"

#include "shell/album/albuminfofields.h"
#include "shell/album/albumname.h"
#include "shell/controls/filteredit.h"
#include "shell/common/appshell.h"

#include "model/fileops/albumnames.h"

#include "framework/prompt.h"
#include "framework/strings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Construction-string index of each field (index 16 has none).
struct KoujiSlot {
    int index;
    QString CCreateAlbumDlg::*member;
};
// SetKoujiInfo and GetKoujiInfo both walk this table, so one entry fixes a field's place in both
// directions. Index 17 follows 15 here, so the field after m_strSekouGyousya is read from and
// written to kouji[17].
const KoujiSlot kKouji[] = {
    {0, &CCreateAlbumDlg::m_strSekouNendo},   {1, &CCreateAlbumDlg::m_strKoujiNo},
    {2, &CCreateAlbumDlg::m_strRosenMei},     {3, &CCreateAlbumDlg::m_strKoujiMei},
    {4, &CCreateAlbumDlg::m_strKoujiKasyo},   {5, &CCreateAlbumDlg::m_strStartYear},
    {6, &CCreateAlbumDlg::m_strStartMonth},   {7, &CCreateAlbumDlg::m_strStartDay},
    {8, &CCreateAlbumDlg::m_strEndYear},      {9, &CCreateAlbumDlg::m_strEndMonth},
    {10, &CCreateAlbumDlg::m_strEndDay},      {11, &CCreateAlbumDlg::m_strSyouMei},
    {12, &CCreateAlbumDlg::m_strKyokuMei},    {13, &CCreateAlbumDlg::m_strJimusyoMei},
    {14, &CCreateAlbumDlg::m_strTantoukaMei}, {15, &CCreateAlbumDlg::m_strSekouGyousya},
    {17, &CCreateAlbumDlg::m_strSekougawaTantousya}, {18, &CCreateAlbumDlg::m_strSekouNaiyou1},
    {19, &CCreateAlbumDlg::m_strSekouNaiyou2},
};

} // namespace

const QString* CCreateAlbumDlg::DefaultTitleItems()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid. Callers may index 0 to 15; these caption indexes are not the kouji indexes, although
    // 3 is the album name in both.
    static const QString items[16] = {
        QStringLiteral("施工年度"), QStringLiteral("工事番号"), QStringLiteral("河川路線名"),
        QStringLiteral("工事名称"), QStringLiteral("工事箇所"), QStringLiteral("工期"),
        QStringLiteral("着工"), QStringLiteral("竣工"), QStringLiteral("省名等"),
        QStringLiteral("局名等"), QStringLiteral("事務所名等"), QStringLiteral("担当課担当係"),
        QStringLiteral("施工業者名"), QStringLiteral("施工側担当者"), QStringLiteral("施工内容１"),
        QStringLiteral("施工内容２")};
    return items;
}

CCreateAlbumDlg::CCreateAlbumDlg(QWidget* parent) : QDialog(parent)
{
    // Stays only for a mode that OnInitDialog does not know; modes 0 to 2 replace it.
    setWindowTitle(QStringLiteral("新規アルバム作成"));
    buildControls();
}

CCreateAlbumDlg::~CCreateAlbumDlg() = default;

void CCreateAlbumDlg::buildControls()
{
    auto* grid = new QGridLayout(this);
    // Build returns the grid row that follows its fields, which the buttons then take.
    const int row = AlbumInfoFields::Build(this, grid, 0, m_controls);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    // No button is pressed by Enter: the dialog closes only by a click on OK or Cancel.
    for (QPushButton* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_controls.insert(IDC_OK_BUTTON, ok);
    m_controls.insert(IDCANCEL, cancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
    // Connected to OnOkButton and not to accept, which is overridden to do nothing.
    connect(ok, &QPushButton::clicked, this, &CCreateAlbumDlg::OnOkButton);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CCreateAlbumDlg::DoModal()
{
    OnInitDialog();
    // The result is mapped because Qt's Rejected is 0 while IDCANCEL is 2.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCreateAlbumDlg::OnInitDialog()
{
    AlbumInfoFields::Initialize(m_controls, 64);

    switch (m_nMode) {
    case 0:
        setWindowTitle(QStringLiteral("新規作成"));
        break;
    case 1: {
        GetDlgItem(1004)->setEnabled(false);
        setWindowTitle(QStringLiteral("表紙編集"));
        GetDlgItem(1000)->setFocus();
        break;
    }
    case 2:
        setWindowTitle(QStringLiteral("名前を付けて保存"));
        break;
    default:
        break;
    }

    // Must come after Initialize has set the fields up and before selectAll, which needs the text
    // in place.
    putStrings();
    if (m_nMode == 1)
        static_cast<CFilterEdit*>(GetDlgItem(1000))->selectAll();  // after its text is in
    AlbumInfoFields::SetLabels(m_controls, m_szTitleItem);
}

void CCreateAlbumDlg::putStrings()
{
    // A fresh array, so entry 16 reaches the controls as an empty string.
    QString kouji[20];
    GetKoujiInfo(kouji);
    AlbumInfoFields::Put(m_controls, m_strTitle, kouji);
}

void CCreateAlbumDlg::takeStrings()
{
    QString kouji[20];
    AlbumInfoFields::Take(m_controls, &m_strTitle, kouji);
    SetKoujiInfo(kouji);
}

QString CCreateAlbumDlg::nameCaption() const
{
    // The shell's caption wins, then the dialog's own, then the default, so the refusal message
    // has a name for the field even when no captions were set.
    if (!AppShell().m_szTitleItem[3].isEmpty())
        return AppShell().m_szTitleItem[3];
    if (!m_szTitleItem[3].isEmpty())
        return m_szTitleItem[3];
    return DefaultTitleItems()[3];
}

void CCreateAlbumDlg::OnOkButton()
{
    takeStrings();
    // Modes 0 and 2 create an album, so the last argument is true for them and false for the cover
    // edit.
    const QString refusal =
        AlbumName::Refusal(m_strKoujiMei, nameCaption(), AppShell().m_strBaseFolder, m_nMode == 0 || m_nMode == 2);
    if (!refusal.isEmpty()) {
        Prompt::warn(refusal, this);
        GetDlgItem(1004)->setFocus();
        return;
    }
    AlbumInfoFields::SaveHistories(m_controls);
    // Reads the controls once more after the histories are saved. The name conversion below has to
    // follow this, or the raw text would overwrite the converted name.
    takeStrings();
    // The album is made under the name its file gives back (〜 becomes ～).
    if (m_nMode == 0 || m_nMode == 2) m_strKoujiMei = AlbumNames::FromUser(m_strKoujiMei).name;
    // Ends exec with Accepted directly, because accept does nothing here.
    done(QDialog::Accepted);
}

void CCreateAlbumDlg::keyPressEvent(QKeyEvent* e)
{
    // Swallowed before QDialog can act on it; other keys pass on, so Escape still cancels.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CCreateAlbumDlg::SetKoujiInfo(const QString (&kouji)[20])
{
    for (const KoujiSlot& s : kKouji)
        this->*s.member = kouji[s.index];
}

void CCreateAlbumDlg::GetKoujiInfo(QString (&kouji)[20]) const
{
    for (const KoujiSlot& s : kKouji)
        kouji[s.index] = this->*s.member;
}

bool CCreateAlbumDlg::RunNewAlbumDialog(QWidget* parent, const QString (&titleItems)[16], QString* title,
                                        QString (&kouji)[20])
{
    CCreateAlbumDlg dlg(parent);
    dlg.m_nMode = 0;
    for (int i = 0; i < 16; ++i)
        dlg.m_szTitleItem[i] = titleItems[i];
    dlg.m_strTitle = QStringLiteral("工事用ｱﾙﾊﾞﾑ");
    // On Cancel the function returns before title and kouji are written, so the caller's values
    // stay as they were. After OK, kouji[16] also keeps the caller's value, as GetKoujiInfo has no
    // field for it.
    if (dlg.DoModal() != IDOK)
        return false;
    *title = dlg.m_strTitle;
    dlg.GetKoujiInfo(kouji);
    return true;
}
