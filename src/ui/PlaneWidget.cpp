/*
 * Paints the plane by lending the calculator a canvas that translates its drawing calls into
 * QPainter calls. A paint event makes a fresh canvas, runs FormPaint on it and then copies out
 * whether a green line was drawn and where it ended. Brush, pen and current point live in the
 * canvas between calls, so colours and positions must be set before the shapes that use them. Size
 * changes go the other way, from Qt to the calculator.
 */
#include "ui/PlaneWidget.h"

#include <QPaintEvent>
#include <QResizeEvent>
#include <cstdlib>

#include "ui/QtView.h"

namespace Ui {

// The palette matters for WindowText alone; the other colours are fixed.
QColor ToQColor(Calc::TPlaneColor color, const QPalette& palette) {
    switch (color) {
        case Calc::TPlaneColor::ActiveBorder: return QColor(0xb8, 0xb8, 0xb8);
        case Calc::TPlaneColor::White: return QColor(255, 255, 255);
        case Calc::TPlaneColor::Black: return QColor(0, 0, 0);
        case Calc::TPlaneColor::Green: return QColor(0, 128, 0);
        case Calc::TPlaneColor::WindowText: return palette.color(QPalette::WindowText);
    }
    return QColor(0, 0, 0);
}

void TPainterCanvas::SetBrushColor(Calc::TPlaneColor color) { brush_ = ToQColor(color, QPalette()); }

void TPainterCanvas::SetPen(Calc::TPlaneColor color, int width) {
    penColor_ = color;
    penWidth_ = width;
}

// Right and bottom are exclusive: (0, 0, 10, 5) fills columns 0 to 9 and rows 0 to 4.
void TPainterCanvas::FillRect(int left, int top, int right, int bottom) {
    painter_.fillRect(QRect(left, top, right - left, bottom - top), brush_);
}

void TPainterCanvas::Ellipse(int left, int top, int right, int bottom) {
    painter_.setPen(QPen(ToQColor(penColor_, QPalette()), penWidth_));
    painter_.setBrush(brush_);
    painter_.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TPainterCanvas::MoveTo(int x, int y) { at_ = QPoint(x, y); }

void TPainterCanvas::LineTo(int x, int y) {
    const QPoint to(x, y);
    if (to != at_) {
        QPen pen(ToQColor(penColor_, QPalette()), penWidth_, Qt::SolidLine, Qt::FlatCap);
        painter_.setPen(pen);
        // QPainter draws the end point of a line, the original did not: stop one
        // pixel short along the line's main direction.
        const int dx = x - at_.x(), dy = y - at_.y();
        QPointF end(x, y);
        // The larger difference is the divisor, and it cannot be zero because the points differ.
        // From (0, 0) to (10, 5) the line stops at (9, 4.5).
        if (std::abs(dx) >= std::abs(dy)) {
            const double step = dx > 0 ? 1.0 : -1.0;
            end = QPointF(x - step, y - step * dy / dx);
        } else {
            const double step = dy > 0 ? 1.0 : -1.0;
            end = QPointF(x - step * dx / dy, y - step);
        }
        painter_.drawLine(QPointF(at_), end);
        if (penColor_ == Calc::TPlaneColor::Green) {
            vectorDrawn = true;
            vectorEnd = to;
        }
    }
    // The full end point is kept, not the shortened one, so a following LineTo joins on.
    at_ = to;
}

void TPainterCanvas::TextOut(int x, int y, const std::string& text) {
    painter_.setPen(ToQColor(Calc::TPlaneColor::WindowText, QPalette()));
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(brush_);
    // drawText takes the baseline, so the ascent is added to the top edge.
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), ToQt(text));
    painter_.setBackgroundMode(Qt::TransparentMode);
}

TPlaneWidget::TPlaneWidget(TQtView& view, QWidget* parent) : QWidget(parent), view_(view) {
    // Qt then leaves the background unerased, so FormPaint has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPlaneWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TPainterCanvas canvas(painter);
    view_.Forward([&] { view_.Calculator().Form3.FormPaint(canvas); });
    lastVectorDrawn = canvas.vectorDrawn;
    lastVectorEnd = canvas.vectorEnd;
}

void TPlaneWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    view_.Forward([&] { view_.Calculator().ResizePlane(size.width(), size.height()); });
}

}  // namespace Ui
