#pragma once
// The view class of the album template. The album window never shows it (its frame builds its own
// panes); it draws nothing and exists so that the template has a view to make.
#include "framework/view.h"

class CRuvo11Doc;

class CRuvo11View : public View {
    Q_OBJECT
public:
    explicit CRuvo11View(QWidget* parent = nullptr);

    // The album this view shows (nullptr while detached).
    CRuvo11Doc* GetDocument() const;
    // Draws nothing.
    virtual void OnDraw(QPainter* painter);

protected:
    void paintEvent(QPaintEvent* event) override;
};
