/*
 * Draws a complex number as a vector inside a circle and keeps the window that shows it. The
 * window remembers its size and visibility, asks the view for a repaint when either calls for one,
 * and draws only when FormPaint hands it a canvas.
 */
#include "calc/Geom.h"

#include <algorithm>

#include "calc/FaultTrap.h"

namespace Calc {

using namespace ComplexMath;

void DrawPlane(TCanvas& canvas, int clientWidth, int clientHeight, const TComplex& z) {
    canvas.SetBrushColor(TPlaneColor::ActiveBorder);
    canvas.FillRect(0, 0, clientWidth, clientHeight);
    canvas.SetBrushColor(TPlaneColor::White);
    canvas.SetPen(TPlaneColor::Black, 1);
    const int s = std::min(clientWidth, clientHeight);
    const int h = s / 2;

    // A modulus or scale beyond the range leaves the vector out; nothing is
    // reported, so a repaint never shows a fault again.
    Extended scale = 1;
    int endX = h, endY = h;
    const bool vector = Trapped([&] {
        const Extended modulus = CAbs(z);
        // Stretches the vector to the circle whatever its modulus, so only the direction shows.
        // For 3+4i in a 300 by 200 area h is 100, the scale 20 and the end (160, 20). Zero keeps
        // scale 1 and ends at the centre.
        if (modulus != 0) scale = Div(h, modulus);
        endX = h + static_cast<int>(Int(Mul(z.Re, scale)));
        // Subtracted because canvas y grows downwards.
        endY = h - static_cast<int>(Int(Mul(z.Im, scale)));
    });

    canvas.Ellipse(0, 0, s, s);
    canvas.MoveTo(h, 0);
    canvas.LineTo(h, s);
    canvas.MoveTo(0, h);
    canvas.LineTo(s, h);
    canvas.TextOut(h + 3, h + 3, "0");
    canvas.TextOut(h + 3, 2, "Im");
    canvas.TextOut(s - 20, h - 17, "Re");
    // Drawing the axes moved the pen, so it returns to the centre before the vector.
    canvas.MoveTo(h, h);
    canvas.SetPen(TPlaneColor::Green, 2);
    if (vector) canvas.LineTo(endX, endY);
}

TForm3::TForm3(TView& view) : view_(view) {}

void TForm3::FormCreate() { showHint_ = true; }

void TForm3::FormPaint(TCanvas& canvas) { DrawPlane(canvas, width_, height_, FNumber); }

void TForm3::FormResize(int clientWidth, int clientHeight) {
    width_ = std::max(clientWidth, 0);
    height_ = std::max(clientHeight, 0);
    if (visible_) view_.RepaintPlane();
}

void TForm3::N1Click() { Close(); }

void TForm3::Show() {
    if (!visible_) {
        visible_ = true;
        view_.PlaneVisibilityChanged();
    }
    view_.RaisePlane();
    view_.RepaintPlane();
}

void TForm3::Close() {
    if (!visible_) return;
    visible_ = false;
    view_.PlaneVisibilityChanged();
}

}  // namespace Calc
