/*
 * Builds the version box in its constructor from a picture, two text lines and one button, and
 * closes it with accept, either from the button or from a left click on the box. It keeps no state
 * besides the button pointer.
 */
#include "shell/app/aboutdlg.h"

#include "framework/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());
    // Solid grey (192, 192, 192) behind every control, text on grey.
    QPalette pal = palette();
    // Window colours the dialog's own background, Base that of input-type controls; both get the
    // same grey so no control stands out.
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/ruvo11.png")).scaled(64, 64, Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation));
    auto* title = new QLabel(Strings::get(128), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    title->setFont(f);
    auto* build = new QLabel(QStringLiteral("build: 181029"), this);

    // The standard button's text comes from Qt's translations ("OK" in every language).
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_ok->setAutoFillBackground(false);
    // Four times the width of the text in the button's own font, so the button grows with the
    // font.
    m_ok->setMinimumWidth(m_ok->fontMetrics().horizontalAdvance(QStringLiteral("OK")) * 4);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(build);
    text->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(picture, 0, Qt::AlignTop);
    // The text column alone has a stretch factor and takes any extra width.
    row->addLayout(text, 1);
    row->addLayout(buttons);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(18);
}

// Labels pass an unhandled press on to their parent, so clicks on the picture or the text arrive
// here too. The button handles its own clicks. Other mouse buttons get the normal dialog
// treatment.
void CAboutDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        accept();
        return;
    }
    QDialog::mousePressEvent(event);
}
