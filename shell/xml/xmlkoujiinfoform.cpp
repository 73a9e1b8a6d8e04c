/*
 * Turns the table g_xmlKoujiFields into rows of edits and moves texts between those edits and the
 * album's 19 strings. The constructor creates the edits and files them in m_edits by control id,
 * the key that Init, Texts and Check share. Check converts the typed texts into a separate array
 * and leaves the album alone; Store then copies that array in, so callers run Check first and
 * Store only when it returns true.
 */
#include "xmlkoujiinfoform.h"

#include "shell/controls/filteredit.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "model/album/ruvo11doc.h"
#include "xmlstd/xmlkoujiinfo.h"

#include <QGridLayout>
#include <QLabel>

namespace {
enum { IDS_APP_TITLE = 128 };  // "ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ": the caption of these editors' messages
constexpr quint32 kTextImeMode = IMEMODE_ON | 0x0008;  // full-width native input
} // namespace

CXmlKoujiInfoForm::CXmlKoujiInfoForm(QWidget* parent) : m_parent(parent) {
    auto* grid = new QGridLayout(parent);
    const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    int row = 0;
    for (const XmlKoujiField& f : g_xmlKoujiFields) {
        grid->addWidget(new QLabel(QString::fromUtf16(f.label), parent), row, 0);
        // A zero second id marks a row with one edit; otherwise the three ids are year, month and
        // day.
        if (!f.ids[1]) {
            auto* edit = new CFilterEdit(parent);
            m_edits.insert(f.ids[0], edit);
            grid->addWidget(edit, row, 1, 1, 6);
        } else {
            for (int i = 0; i < 3; ++i) {
                auto* edit = new CFilterEdit(parent);
                if (i > 0) edit->setAlignment(Qt::AlignRight);
                edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (i == 0 ? 8 : 5) + 16);
                m_edits.insert(f.ids[i], edit);
                // Edits go to columns 1, 3 and 5 and their units to 2, 4 and 6, which is why a
                // single edit spans six columns from column 1.
                grid->addWidget(edit, row, 1 + 2 * i);
                grid->addWidget(new QLabel(units[i], parent), row, 2 + 2 * i);
            }
        }
        ++row;
    }
    grid->setColumnStretch(6, 1);
}

void CXmlKoujiInfoForm::Init(const CRuvo11Doc* doc) {
    const QHash<int, QString> texts = XmlKoujiEditTexts(doc->m_strXmlKoujiInfo);
    for (const XmlKoujiField& f : g_xmlKoujiFields) {
        for (int i = 0; i < (f.ids[1] ? 3 : 1); ++i) {
            CFilterEdit* edit = m_edits.value(f.ids[i]);
            // Digit fields get input mode 0 in place of the full-width native input that the text
            // fields use.
            edit->SetInputMode(f.digits ? FILTER_DIGIT : FILTER_ANY, QString(), f.digits ? 0 : kTextImeMode, true);
            edit->LimitText(f.limits[i]);
            edit->setText(texts.value(f.ids[i]));
        }
    }
}

QHash<int, QString> CXmlKoujiInfoForm::Texts() const {
    QHash<int, QString> texts;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) texts.insert(it.key(), it.value()->text());
    return texts;
}

bool CXmlKoujiInfoForm::Check(const CRuvo11Doc* doc, bool pageChecks, QString (&strings)[19]) {
    XmlKoujiRefusal refusal;
    if (CheckXmlKoujiInfo(Texts(), pageChecks, doc->m_strXmlKoujiInfo, strings, &refusal)) return true;
    Prompt::instance().message(m_parent, refusal.message, Strings::get(IDS_APP_TITLE), Prompt::Warning, Prompt::Ok);
    // An id with no edit in this form gives null here, and then only the message appears.
    if (CFilterEdit* edit = m_edits.value(refusal.controlId)) {
        if (refusal.selectAll) edit->selectAll();
        edit->setFocus();
    }
    return false;
}

void CXmlKoujiInfoForm::Store(CRuvo11Doc* doc, const QString (&strings)[19]) {
    bool changed = false;
    for (int i = 0; i < 19; ++i) {
        // Equal strings are skipped, so pressing OK without a change does not mark the album
        // modified.
        if (doc->m_strXmlKoujiInfo[i] == strings[i]) continue;
        doc->m_strXmlKoujiInfo[i] = strings[i];
        changed = true;
    }
    if (changed) doc->SetModifiedFlag();
}
