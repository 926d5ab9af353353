/*
 * Painting runs through RepaintPlane: Form3 draws on a fresh TRecordingCanvas, whose MoveTo and
 * LineTo track the pen position, and the finished record replaces lastPaint. Messages and fault
 * reports share one queue in the order shown.
 */
#include "calc/HeadlessView.h"

#include "calc/Calculator.h"

namespace Calc {

void THeadlessView::ShowMessage(const std::string& text) { messages.push_back({false, text}); }

void THeadlessView::ShowFaultReport(const std::string& text) { messages.push_back({true, text}); }

void THeadlessView::RepaintPlane() {
    // Before Attach, or while Form3 is hidden, paints and lastPaint stay as they were.
    if (calculator_ == nullptr || !calculator_->Form3.Visible()) return;
    TRecordingCanvas canvas;
    calculator_->Form3.FormPaint(canvas);
    lastPaint = canvas.paint;
    ++paints;
}

void TRecordingCanvas::SetPen(TPlaneColor color, int) { pen_ = color; }

void TRecordingCanvas::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

void TRecordingCanvas::LineTo(int x, int y) {
    // The end point is not drawn, so a line to the pen's own place draws nothing.
    if (pen_ == TPlaneColor::Green && (x != x_ || y != y_)) {
        paint.vector = true;
        paint.x = x;
        paint.y = y;
    }
    x_ = x;
    y_ = y;
}

void TRecordingCanvas::TextOut(int, int, const std::string& text) { paint.texts.push_back(text); }

}  // namespace Calc
