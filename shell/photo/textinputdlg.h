#pragma once
// CTextInputDlg: the modal dialog "ﾃｷｽﾄ入力" in which the text of a text shape is typed. Every change
// of its multi-line field goes into the shape at once (CR LF line ends) and the shape is painted
// again in the view behind the dialog, so the shape keeps whatever was typed when the dialog ends,
// by OK or by Esc. A character code page 932 cannot hold is refused with a beep. The dialog keeps its
// place in the setting "TextDlgPos" (44 bytes, a window placement) across runs.
#include "drawing/stroke.h"

#include <QByteArray>
#include <QDialog>
#include <QRect>
#include <QString>

class CFilterTextEdit;
class ScrollView;

class CTextInputDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 145, IDC_TEXT = 1015 };

    explicit CTextInputDlg(QWidget* parent = nullptr);

    // Set before exec: the initial text (a shape's text for an existing shape), the view showing the
    // shape, the shape and the view's transform (only its zoom is used).
    QString m_strText;
    ScrollView* m_pView = nullptr;
    CStroke* m_pStroke = nullptr;
    const DRAWTRANSFORM* m_pTransform = nullptr;

    int exec() override;
    void done(int result) override;
    CFilterTextEdit* textEdit() const { return m_edit; }

    // The 44-byte placement of a window whose normal rectangle is rect (length 44, flags 0, shown
    // normally, minimised and maximised points -1), and the rectangle of such a placement; false for
    // another size or length.
    static QByteArray PlacementBytes(const QRect& rect);
    static bool PlacementRect(const QByteArray& bytes, QRect* rect);

private:
    void onChangeText();
    void restorePlacement();
    void savePlacement();

    CFilterTextEdit* m_edit;
};
