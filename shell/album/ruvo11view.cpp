/*
 * Casts the attached document to the album type, giving null for any other, and paints through an
 * empty OnDraw.
 */
#include "shell/album/ruvo11view.h"

#include "model/album/ruvo11doc.h"

#include <QPainter>

CRuvo11View::CRuvo11View(QWidget* parent) : View(parent) {}

CRuvo11Doc* CRuvo11View::GetDocument() const {
    return dynamic_cast<CRuvo11Doc*>(DocView::GetDocument());
}

void CRuvo11View::OnDraw(QPainter*) {}

void CRuvo11View::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    OnDraw(&painter);
}
