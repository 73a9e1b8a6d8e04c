#pragma once
// The fourteen rows of the XML construction information (工事情報) that the dialog of the album
// window (CXmlKoujiInfoDlg) and the export wizard's page (CXmlExpKoujiInfo) share: labels, edits
// with their ids, input modes and limits, and the check that refuses a field with its message
// (caption string 128), selecting and focusing the field. The album's strings change only when
// every field has passed, all at once, and the album is then marked modified.
#include <QHash>
#include <QString>

class CFilterEdit;
class CRuvo11Doc;
class QWidget;

class CXmlKoujiInfoForm {
public:
    // Builds the rows into parent (a grid of label, edits and the date units 年, 月, 日).
    explicit CXmlKoujiInfoForm(QWidget* parent);

    // Each edit in the editors' order: input mode, then limit, then its text from the album.
    void Init(const CRuvo11Doc* doc);
    // The check; on a refusal the message is shown and the field selected and focused. On success
    // *strings receives what to store.
    bool Check(const CRuvo11Doc* doc, bool pageChecks, QString (&strings)[19]);
    // Stores the checked strings; a change marks the album modified.
    static void Store(CRuvo11Doc* doc, const QString (&strings)[19]);

    CFilterEdit* Edit(int id) const { return m_edits.value(id); }
    QHash<int, QString> Texts() const;

private:
    QWidget* m_parent;
    QHash<int, CFilterEdit*> m_edits;
};
