#pragma once
// The form of the XML photo information that the photo-information dialog (CXmlPhotoInfoDlg) and
// the bulk setting (CBulkSetXmlInfoDlg) share: the rows of xmlstd/xmlphotoinfo.h with their
// controls (ids, limits, input modes), the fixed lists, the four reserve trios stacked at one place
// with their selectors, the tooltips, and the display of a refused field. The dialog labels each
// row with its mark; the bulk setting has a field box in its place and no 写真MIME row.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class CFilterComboBox;
class CFilterEdit;
class QCheckBox;
class QGridLayout;
class QWidget;
struct XmlInputRefusal;

class CXmlPhotoInfoForm : public QObject {
    Q_OBJECT
public:
    CXmlPhotoInfoForm(QWidget* parent, bool bulk);

    // Lists, selectors at "1", then each control's input mode, limit and text (texts by control id;
    // missing ones empty). The value boxes take the flags.
    void Init(const QHash<int, QString>& texts, bool representative, bool submission);
    // The texts of every edit and combo box, by control id.
    QHash<int, QString> Texts() const;

    // Shows entry index (0-2) of the trio of selector and hides the other two edits.
    void SelectReserve(int selector, int index);
    // The warning of a refusal (caption string 2000), with the trio's entry shown first, then the
    // control selected (unless the refusal says not) and focused.
    void ShowRefusal(const XmlInputRefusal& refusal);

    QWidget* Control(int id) const { return m_controls.value(id); }
    CFilterEdit* Edit(int id) const;
    CFilterComboBox* Combo(int id) const;
    QCheckBox* Check(int id) const;  // value boxes 1261, 1262 and (bulk) the field boxes 1264-1282

    // Called when a field box is clicked (bulk).
    std::function<void(int box)> onFieldBox;

private:
    QWidget* m_parent;
    bool m_bulk;
    QHash<int, QWidget*> m_controls;
};
