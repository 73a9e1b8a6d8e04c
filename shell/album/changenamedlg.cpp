/*
 * Asks for a new file name for one record and closes with OK only when the name passes each check.
 * The caller sets m_strName, m_strFolder and m_bXmlFolder before showing the dialog; showing it
 * fills the field, and OnOK tests the typed text and writes the result to m_strName.
 */
#include "shell/album/changenamedlg.h"

#include "shell/controls/filteredit.h"
#include "shell/album/labeleditdelegate.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/fileops/albumnames.h"
#include "model/fileops/filehelpers.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum { IDS_NAME_EXISTS = 2003, IDS_NO_EXTENSION_CHANGE = 2009 };
}

CChangeNameDlg::CChangeNameDlg(QWidget* parent) : QDialog(parent), m_editName(new CFilterEdit(this)) {
    setWindowTitle(QStringLiteral("名前の変更"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editName);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // OK goes through OnOK instead of straight to accept, so a refused name keeps the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // File-name characters only, with the input method closed.
    m_editName->SetInputMode(FILTER_FILENAME, QString(), 0, true);
    // Forty full-width characters show whole.
    const QFontMetrics fm(m_editName->font());
    // With 12-pixel full-width characters and an average width of 6, this gives 480 + 12 + 8 = 500
    // pixels.
    m_editName->setMinimumWidth(fm.horizontalAdvance(QString(40, QChar(0x3042))) + 2 * fm.averageCharWidth() + 8);
}

void CChangeNameDlg::showEvent(QShowEvent* event) {
    m_editName->setText(m_strName);
    m_editName->selectAll();
    QDialog::showEvent(event);
}

bool CChangeNameDlg::OnOK() {
    const QString old = m_strName;
    QString name = m_editName->text();
    // An unchanged name skips the checks below, so a record can keep a name they would refuse.
    if (name == old) {
        accept();
        return true;
    }
    const QString expected = m_bXmlFolder ? QStringLiteral(".DPD") : QStringLiteral(".DPX");
    // Only the last dot counts: in an ordinary folder "a" becomes "a.dpx", "a.DPX" keeps its
    // capitals, and "a.b" is refused.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
        name += expected.toLower();
        m_editName->setText(name);
    } else if (name.mid(dot).compare(expected, Qt::CaseInsensitive) != 0) {
        Prompt::warn(Strings::get(IDS_NO_EXTENSION_CHANGE), this);
        m_strName = old;
        return false;
    }
    // Measured after the extension is appended, so the added characters count too.
    if (!FileNameFits(name)) {
        Prompt::warn(LongFileNameMessage(), this);
        m_strName = old;
        return false;
    }
    // The list keeps the name in CP932: a character it cannot give back is refused, naming it,
    // and the record takes the form it gives back (〜 becomes ～).
    const CommandWindow commandWindow(this);
    if (!AlbumNames::CheckTyped(name, &name)) {
        m_strName = old;
        return false;
    }
    // Comes after CheckTyped because that may change the name, and the form to be stored must be
    // the one that is free.
    if (NameTakenIn(m_strFolder, name)) {
        Prompt::warn(Strings::get(IDS_NAME_EXISTS), this);
        m_strName = old;
        return false;
    }
    m_strName = name;
    accept();
    return true;
}
