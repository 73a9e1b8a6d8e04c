#pragma once
// CPrintSetupDlg: ﾌﾟﾘﾝﾀの設定. Chooses the printer the program prints on, its paper and the
// orientation, and closes with OK; it prints nothing. The choices go into the given printer (the
// application's) only on OK. With no printer installed, or by choice, the output is a PDF file,
// named in the print dialog when printing starts.
#include <QDialog>
#include <QPageSize>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;

class CPrintSetupDlg : public QDialog {
    Q_OBJECT
public:
    CPrintSetupDlg(QPrinter* printer, QWidget* parent = nullptr);

    // OK: the chosen printer, paper and orientation go into the printer.
    void accept() override;

    // The entry of the printer list that stands for a PDF file.
    static QString PdfEntryText();

    QComboBox* m_printers;
    QComboBox* m_papers;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;

private:
    // Fills the paper list for the chosen printer, keeping the chosen paper where it can.
    void fillPapers(const QPageSize& keep);
    void showPrinterDetails();

    QPrinter* m_printer;
    QLabel* m_status;
    QLabel* m_type;
    QLabel* m_where;
    QLabel* m_comment;
};
