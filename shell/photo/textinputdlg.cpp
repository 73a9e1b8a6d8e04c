/*
 * Edits a shape's text live: each change of the field is copied to the caller's string and, when a
 * shape and a view were given, into the shape, whose rectangle is then repainted. The caller sets
 * the public members first; exec then loads the field, puts the dialog at its stored place and
 * runs the modal loop. All endings through done write the place back.
 */
#include "textinputdlg.h"

#include "shell/controls/filtertextedit.h"

#include "framework/registrystore.h"
#include "framework/scrollview.h"
#include "framework/strings.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

enum { IDS_TEXTDLGPOS = 1978 };
constexpr int kPlacementSize = 44;

QString placementName()
{
    return Strings::get(IDS_TEXTDLGPOS);
}

} // namespace

CTextInputDlg::CTextInputDlg(QWidget* parent) : QDialog(parent), m_edit(new CFilterTextEdit(this))
{
    setWindowTitle(QStringLiteral("ﾃｷｽﾄ入力"));
    m_edit->setObjectName(QStringLiteral("edit%1").arg(IDC_TEXT));
    // Free Japanese text: every character code page 932 holds, with the input method on.
    m_edit->SetInputMode(FILTER_ANY, QString(), IMEMODE_ON | IMEMODE_FULL, true);
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addWidget(buttons);
    resize(300, 170);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CTextInputDlg::onChangeText);
}

int CTextInputDlg::exec()
{
    {
        // Loading the field would otherwise raise textChanged, and onChangeText would write to the
        // shape and repaint it before anything was typed.
        const QSignalBlocker block(m_edit);
        m_edit->setCrlfText(m_strText);
    }
    m_edit->moveCursor(QTextCursor::End);
    m_edit->setFocus();
    restorePlacement();
    return QDialog::exec();
}

void CTextInputDlg::done(int result)
{
    savePlacement();
    QDialog::done(result);
}

void CTextInputDlg::onChangeText()
{
    m_strText = m_edit->crlfText();
    // Without a shape the typed text still reaches m_strText, where the caller can read it after
    // exec.
    if (!m_pStroke) return;
    m_pStroke->m_strText = m_strText;
    if (!m_pView) return;
    const int zoom = m_pTransform ? m_pTransform->nZoom : 1;
    StrokeRect r = m_pStroke->m_rect;
    // Works on a copy, so the shape's own corner order stays. The result has left at most right
    // and top at least bottom, since logical y grows upwards.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top < r.bottom) std::swap(r.top, r.bottom);
    m_pView->InvalidateRect(m_pView->LPtoDP(QRect(QPoint(r.left * zoom, r.top * zoom),
                                                  QPoint(r.right * zoom, r.bottom * zoom))));
    m_pView->UpdateWindow();
}

QByteArray CTextInputDlg::PlacementBytes(const QRect& rect)
{
    QByteArray bytes(kPlacementSize, '\0');
    // Right and bottom are stored as exclusive edges: left 10 and width 300 give 310, where
    // QRect::right() would give 309.
    const qint32 fields[11] = {kPlacementSize, 0, 1, -1, -1, -1, -1,
                               rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    for (int i = 0; i < 11; ++i) qToLittleEndian<qint32>(fields[i], bytes.data() + 4 * i);
    return bytes;
}

bool CTextInputDlg::PlacementRect(const QByteArray& bytes, QRect* rect)
{
    if (bytes.size() != kPlacementSize) return false;
    qint32 f[11];
    for (int i = 0; i < 11; ++i) f[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    // A rectangle without width or height is refused, so a damaged setting cannot shrink the
    // dialog to nothing.
    if (f[0] != kPlacementSize || f[9] <= f[7] || f[10] <= f[8]) return false;
    // Turns the exclusive edges back into inclusive corners: 10 and 310 become columns 10 to 309,
    // again 300 wide.
    if (rect) *rect = QRect(QPoint(f[7], f[8]), QPoint(f[9] - 1, f[10] - 1));
    return true;
}

void CTextInputDlg::restorePlacement()
{
    const auto stored = RegistryStore::instance().binary(QString(), placementName());
    QRect r;
    if (!stored || !PlacementRect(*stored, &r)) return;
    // A place that lies off every screen (a screen that has gone) is not taken.
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s->availableGeometry().intersects(r)) {
            setGeometry(r);
            return;
        }
    }
}

void CTextInputDlg::savePlacement()
{
    // geometry() leaves out the window frame, as setGeometry in restorePlacement does, so the
    // dialog does not creep by the frame's size from run to run.
    RegistryStore::instance().setBinary(QString(), placementName(), PlacementBytes(geometry()));
}
