/*
 * Builds and runs the input rows for photo information from the table g_xmlPhotoFields, in a
 * dialog variant and a bulk variant chosen by m_bulk. The constructor creates the controls and
 * files them in m_controls under their ids; Init, Texts, SelectReserve and ShowRefusal find them
 * there again, so a control missing from that map takes no part in the form. Init must run before
 * the form is shown for input, since it sets filters, limits, lists and texts. Checking and saving
 * are left to the callers, which take Texts() and hand a refusal back to ShowRefusal.
 */
#include "xmlphotoinfoform.h"

#include "shell/controls/filtercombobox.h"
#include "shell/controls/filteredit.h"

#include "framework/prompt.h"
#include "framework/strings.h"
#include "xmlstd/xmlphotoinfo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum { IDS_APP_CAPTION = 2000 };
constexpr quint32 kTextImeMode = IMEMODE_ON | 0x0008;  // full-width native input

// The drop-down list of 写真-大分類 and 写真区分 in the dialog: opening it puts what is typed first,
// then the fixed values.
class RefillComboBox : public CFilterComboBox {
public:
    using CFilterComboBox::CFilterComboBox;
    // Runs before the base class opens the list, so the entries can still be replaced; when empty,
    // the list opens as it is.
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        CFilterComboBox::showPopup();
    }
};

// Any id other than MajorClass gets the photo classes, so a further combo field in the table would
// need its own branch here.
QStringList fixedValues(int id) {
    QStringList values;
    if (id == XmlPhotoIds::MajorClass)
        for (const char16_t* v : g_xmlMajorClasses) values << QString::fromUtf16(v);
    else
        for (const char16_t* v : g_xmlPhotoClasses) values << QString::fromUtf16(v);
    return values;
}

} // namespace

CXmlPhotoInfoForm::CXmlPhotoInfoForm(QWidget* parent, bool bulk) : QObject(parent), m_parent(parent), m_bulk(bulk) {
    auto* grid = new QGridLayout(parent);
    grid->setVerticalSpacing(4);
    int row = 0;
    auto addHead = [&](const XmlPhotoField& f) {
        if (m_bulk) {
            auto* box = new QCheckBox(QString::fromUtf16(f.name) + QStringLiteral("："), parent);
            box->setObjectName(QString::number(f.box));
            m_controls.insert(f.box, box);
            // clicked comes from the user's click and not from setChecked, so code may set the
            // boxes without triggering the callback. onFieldBox is looked up at click time and can
            // be assigned after construction.
            connect(box, &QCheckBox::clicked, this, [this, id = f.box] {
                if (onFieldBox) onFieldBox(id);
            });
            grid->addWidget(box, row, 0);
        } else {
            grid->addWidget(new QLabel(QString::fromUtf16(f.label), parent), row, 0);
        }
    };
    // The id is also the object name, in decimal, so a control can be found by name as well as
    // through m_controls.
    auto newEdit = [&](int id) {
        auto* edit = new CFilterEdit(parent);
        edit->setObjectName(QString::number(id));
        m_controls.insert(id, edit);
        return edit;
    };
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        addHead(f);
        switch (f.kind) {
        case XmlPhotoField::Text:
            if (f.ids[0] == XmlPhotoIds::JapaneseName) {
                // The photo's extension stands right of its Japanese name.
                grid->addWidget(newEdit(f.ids[0]), row, 1);
                CFilterEdit* ext = newEdit(XmlPhotoIds::Extension);
                ext->setReadOnly(true);
                ext->setMaximumWidth(ext->fontMetrics().horizontalAdvance(QStringLiteral(".JPEG")) + 16);
                grid->addWidget(ext, row, 2);
                if (!m_bulk) {
                    // The MIME row is not in the table, so it takes a grid row of its own here;
                    // the increment after the switch then moves past it.
                    ++row;
                    grid->addWidget(new QLabel(QStringLiteral("× 写真MIME："), parent), row, 0);
                    CFilterEdit* mime = newEdit(XmlPhotoIds::Mime);
                    mime->setReadOnly(true);
                    grid->addWidget(mime, row, 1, 1, 2);
                }
            } else {
                grid->addWidget(newEdit(f.ids[0]), row, 1, 1, 2);
            }
            break;
        case XmlPhotoField::Combo: {
            CFilterComboBox* combo = m_bulk ? new CFilterComboBox(parent) : new RefillComboBox(parent);
            combo->setObjectName(QString::number(f.ids[0]));
            combo->filterEdit();  // a drop-down combo box with an edit part
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            m_controls.insert(f.ids[0], combo);
            grid->addWidget(combo, row, 1, 1, 2);
            // dynamic_cast, because RefillComboBox has no Q_OBJECT for qobject_cast to use. In the
            // bulk form the cast gives null, and the list stays as Init filled it.
            if (auto* refill = dynamic_cast<RefillComboBox*>(combo)) {
                refill->onDropDown = [refill, id = f.ids[0]] {
                    // Saved first because clear() empties the edit part as well. With "abc" typed,
                    // the list becomes "abc" followed by the fixed values, with "abc" current; an
                    // empty edit gives an empty first entry.
                    const QString typed = refill->currentText();
                    refill->clear();
                    refill->addItem(typed);
                    refill->addItems(fixedValues(id));
                    refill->setCurrentIndex(0);
                    refill->setEditText(typed);
                };
            }
            break;
        }
        case XmlPhotoField::Trio: {
            // Three edits in one place: the selector shows one of them.
            for (int i = 0; i < 3; ++i) {
                CFilterEdit* edit = newEdit(f.ids[i]);
                grid->addWidget(edit, row, 1);
                edit->setVisible(i == 0);
            }
            auto* selector = new CFilterComboBox(parent);
            selector->setObjectName(QString::number(f.selector));
            m_controls.insert(f.selector, selector);
            grid->addWidget(selector, row, 2);
            // activated is sent for a choice by the user, not for setCurrentIndex, so
            // SelectReserve can set the selector without being called back.
            connect(selector, &QComboBox::activated, this,
                    [this, id = f.selector](int index) { SelectReserve(id, index); });
            break;
        }
        case XmlPhotoField::Date: {
            auto* line = new QHBoxLayout;
            const QString units[3] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
            for (int i = 0; i < 3; ++i) {
                CFilterEdit* edit = newEdit(f.ids[i]);
                edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (i == 0 ? 6 : 4) + 16);
                line->addWidget(edit);
                line->addWidget(new QLabel(units[i], parent));
            }
            line->addStretch(1);
            grid->addLayout(line, row, 1, 1, 2);
            break;
        }
        case XmlPhotoField::Flag: {
            auto* value = new QCheckBox(parent);
            value->setObjectName(QString::number(f.ids[0]));
            m_controls.insert(f.ids[0], value);
            grid->addWidget(value, row, 1);
            break;
        }
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);

    // Done once all rows exist, so that it reaches every control in the map; an id whose tooltip
    // number is 0 gets none.
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        if (const int tip = XmlPhotoToolTip(it.key())) it.value()->setToolTip(Strings::get(tip));
}

// These three lookups give null both for an unknown id and for a control of another type, so
// Edit() on a check box id is null.
CFilterEdit* CXmlPhotoInfoForm::Edit(int id) const { return qobject_cast<CFilterEdit*>(m_controls.value(id)); }
CFilterComboBox* CXmlPhotoInfoForm::Combo(int id) const { return qobject_cast<CFilterComboBox*>(m_controls.value(id)); }
QCheckBox* CXmlPhotoInfoForm::Check(int id) const { return qobject_cast<QCheckBox*>(m_controls.value(id)); }

void CXmlPhotoInfoForm::Init(const QHash<int, QString>& texts, bool representative, bool submission) {
    auto text = [](CFilterInput* input, quint32 filter, quint32 ime, int limit) {
        input->SetInputMode(filter, QString(), ime, true);
        input->LimitText(limit);
    };
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        switch (f.kind) {
        case XmlPhotoField::Text:
            // The extension and the MIME type have no table entries of their own and are filled
            // along with the Japanese name. A 0 marks an unused place: the name yields three ids
            // in the dialog, two in the bulk form, and other fields yield one.
            for (int id : {f.ids[0], f.ids[0] == XmlPhotoIds::JapaneseName ? int(XmlPhotoIds::Extension) : 0,
                           f.ids[0] == XmlPhotoIds::JapaneseName && !m_bulk ? int(XmlPhotoIds::Mime) : 0}) {
                CFilterEdit* edit = id ? Edit(id) : nullptr;
                if (!edit) continue;
                const bool shown = id == XmlPhotoIds::Extension || id == XmlPhotoIds::Mime;
                // The two read-only edits take no native input and have their own limits, 4 and
                // 127, because f.limit belongs to the name.
                text(edit, FILTER_ANY, shown ? 0 : kTextImeMode,
                     id == XmlPhotoIds::Extension ? 4 : id == XmlPhotoIds::Mime ? 127 : f.limit);
                edit->setText(texts.value(id));
            }
            break;
        case XmlPhotoField::Combo: {
            CFilterComboBox* combo = Combo(f.ids[0]);
            combo->clear();
            combo->addItems(fixedValues(f.ids[0]));
            combo->SetInputMode(FILTER_ANY, QString(), kTextImeMode);
            // Adding entries to an empty combo box makes the first one current. Index -1 undoes
            // that, and it must come before setEditText because it clears the edit text.
            combo->LimitText(f.limit);
            // The stored text, also one that is not in the list.
            combo->setCurrentIndex(-1);
            combo->setEditText(texts.value(f.ids[0]));
            break;
        }
        case XmlPhotoField::Trio: {
            CFilterComboBox* selector = Combo(f.selector);
            selector->clear();
            selector->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
            selector->SetInputMode(FILTER_DIGIT, QString(), 0);
            selector->LimitText(1);
            selector->setCurrentIndex(0);
            for (int id : f.ids) {
                CFilterEdit* edit = Edit(id);
                text(edit, FILTER_ANY, kTextImeMode, f.limit);
                edit->setText(texts.value(id));
            }
            // Brings the visible edit in line with the selector, so a form filled again starts at
            // "1" even if another entry was showing.
            SelectReserve(f.selector, 0);
            break;
        }
        case XmlPhotoField::Date: {
            const int limits[3] = {4, 2, 2};
            for (int i = 0; i < 3; ++i) {
                CFilterEdit* edit = Edit(f.ids[i]);
                text(edit, FILTER_DIGIT, 0, limits[i]);
                edit->setText(texts.value(f.ids[i]));
            }
            break;
        }
        case XmlPhotoField::Flag:
            // Any flag other than Representative is treated as the submission flag.
            Check(f.ids[0])->setChecked(f.ids[0] == XmlPhotoIds::Representative ? representative : submission);
            break;
        }
    }
}

// Read-only edits and the hidden edits of a trio are included, so all three reserve texts come
// back whichever one is showing. Check boxes match neither cast and are left out, as is a combo
// box without an edit part.
QHash<int, QString> CXmlPhotoInfoForm::Texts() const {
    QHash<int, QString> texts;
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (auto* edit = qobject_cast<QLineEdit*>(it.value())) texts.insert(it.key(), edit->text());
        else if (auto* combo = qobject_cast<QComboBox*>(it.value()); combo && combo->isEditable())
            texts.insert(it.key(), combo->currentText());
    }
    return texts;
}

void CXmlPhotoInfoForm::SelectReserve(int selector, int index) {
    for (const XmlPhotoField& f : g_xmlPhotoFields) {
        if (f.selector != selector) continue;
        if (CFilterComboBox* list = Combo(selector); list && list->currentIndex() != index) list->setCurrentIndex(index);
        // Index 0 stands for entry "1": with index 1 the second edit is shown and the first and
        // third are hidden. Hiding does not change their texts.
        for (int i = 0; i < 3; ++i) Edit(f.ids[i])->setVisible(i == index);
    }
}

void CXmlPhotoInfoForm::ShowRefusal(const XmlInputRefusal& refusal) {
    // The trio is switched first because a hidden edit cannot take the focus; selectorId 0 means
    // the refused field is not in a trio.
    if (refusal.selectorId) SelectReserve(refusal.selectorId, refusal.selectorIndex);
    Prompt::instance().message(m_parent, refusal.message, Strings::get(IDS_APP_CAPTION), Prompt::Warning, Prompt::Ok);
    QWidget* control = m_controls.value(refusal.controlId);
    // With no such control in this form, the message alone is the answer.
    if (!control) return;
    if (refusal.selectAll) {
        // A combo box is not a line edit itself, so its inner edit is selected; one without an
        // edit part is only focused.
        if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
    }
    control->setFocus();
}
