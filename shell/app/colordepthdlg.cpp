/*
 * Lays out the whole notice in the constructor, icon beside text and OK below, so a caller only
 * has to show it.
 */
#include "shell/app/colordepthdlg.h"

#include "framework/strings.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
enum { IDS_COLOR_DEPTH_NOTICE = 9202 };
}

CColorDepthDlg::CColorDepthDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ﾃﾞｼﾞﾀﾙ工事ｱﾙﾊﾞﾑ ルボ"));

    auto* picture = new QLabel(this);
    // Fits the icon inside 48x48 without distortion: a 96x48 image would become 48x24.
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/ruvo11.png")).scaled(48, 48, Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation));
    auto* notice = new QLabel(Strings::get(IDS_COLOR_DEPTH_NOTICE), this);
    notice->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Made without a parent because addLayout below hands it to the dialog's layout, which then
    // owns it.
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(notice, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}
