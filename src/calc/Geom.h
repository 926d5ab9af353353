// The plane window TForm3: the number it shows and how it is drawn.
#pragma once

#include <string>

#include "calc/View.h"
#include "complex/ComplexMath.h"

namespace Calc {

using ComplexMath::TComplex;

enum class TPlaneColor {
    ActiveBorder,  // the window system's colour of an active window's border
    White,
    Black,
    Green,  // red 0, green 128, blue 0
    WindowText,
};

// The drawing surface DrawPlane needs, in whole pixels of the client area (x to
// the right, y downwards). A line does not draw its end point; a text is written
// with its top-left corner at the point, on the brush colour.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    virtual void SetBrushColor(TPlaneColor color) = 0;
    virtual void SetPen(TPlaneColor color, int width) = 0;
    virtual void FillRect(int left, int top, int right, int bottom) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
};

// Draws z as a vector on the plane into a client area of the given size. Where the
// modulus of z or the scale cannot be computed, the vector is left out.
void DrawPlane(TCanvas& canvas, int clientWidth, int clientHeight, const TComplex& z);

class TForm3 {
public:
    explicit TForm3(TView& view);

    TComplex FNumber{0, 0};

    bool Visible() const { return visible_; }
    bool HintsShown() const { return showHint_; }
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }

    void FormCreate();
    void FormPaint(TCanvas& canvas);
    // The client area took a new size: the picture is drawn again.
    void FormResize(int clientWidth, int clientHeight);
    void N1Click();  // "&Закрыть (Esc)"

    void Show();   // shows the window and brings it to the front
    void Close();  // hides it; it lives on

private:
    TView& view_;
    bool visible_ = false;
    bool showHint_ = false;
    int width_ = 203;
    int height_ = 196;
};

}  // namespace Calc
