#pragma once
// The dialogs of the registered parts: the name of a new part (224 "部品登録"), the choice of a part to
// put on the page with its preview, delete and import (225 "登録図形の選択"). The selection dialog works
// on the live parts list: a delete or an import inside it is kept even when it is then cancelled.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>

class CFilterEdit;
class CStockedStroke;
class QListWidget;
class QScrollBar;

class CStockedObjectEntryDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 224, IDC_NAME = 1029 };
    explicit CStockedObjectEntryDlg(QWidget* parent = nullptr);
    // OK only with a name; an empty name keeps the dialog open.
    void accept() override;
    QString m_strName;
    CFilterEdit* nameEdit() const { return m_edit; }
private:
    CFilterEdit* m_edit;
};

// The preview pane: the part drawn at zoom 1 with its origin 0.1 inch inside the pane's upper-left
// corner, scrollable when the part is larger than the pane.
class CStockedObjectPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit CStockedObjectPreviewView(QWidget* parent = nullptr);
    void SetObject(const CStockedStroke* part);
    const CStockedStroke* object() const { return m_pObject; }
    QScrollBar* hBar() const { return m_hBar; }
    QScrollBar* vBar() const { return m_vBar; }
protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
private:
    void setRanges();
    const CStockedStroke* m_pObject = nullptr;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
};

class CStockedObjectSelectDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 225, IDC_LIST = 1054, IDC_FRAME = 1134, IDC_DELETE = 1137, IDC_IMPORT = 1138 };
    explicit CStockedObjectSelectDlg(QWidget* parent = nullptr);
    void accept() override;

    // 削除: asks, then removes the selected part from the list and the parts file.
    void OnDelete();
    // インポート: the parts of a chosen file appended.
    void OnImport();
    // Imports the parts of path (what OnImport does after the file dialog).
    void ImportFrom(const QString& path);

    int m_nSelected = -1;
    QListWidget* list() const { return m_list; }
    CStockedObjectPreviewView* preview() const { return m_preview; }
    // Test seam: the import's file choice (empty: cancelled).
    static std::function<QString(QWidget* parent)> s_chooseImportFile;

private:
    void fillList();
    void showSelected();
    QListWidget* m_list;
    CStockedObjectPreviewView* m_preview;
};
