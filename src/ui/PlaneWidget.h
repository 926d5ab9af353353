// The plane window's client area: paints through DrawPlane on a QPainter.
#pragma once

#include <QColor>
#include <QPainter>
#include <QWidget>

#include "calc/Geom.h"

namespace Ui {

class TQtView;

// Qt has no colour of an active window's border; Fusion's Mid (#b8b8b8) stands in.
QColor ToQColor(Calc::TPlaneColor color, const QPalette& palette);

// DrawPlane's surface on a QPainter, matching the original toolkit's pixels: an
// ellipse in the box (l, t)-(r, b) covers QRect(l, t, r-l-1, b-t-1); a line does not
// draw its end point; a text's background box has its top-left corner at the point.
class TPainterCanvas : public Calc::TCanvas {
public:
    explicit TPainterCanvas(QPainter& painter) : painter_(painter) {}
    void SetBrushColor(Calc::TPlaneColor color) override;
    void SetPen(Calc::TPlaneColor color, int width) override;
    void FillRect(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;

    // The end point of the last line drawn in green, for the scenario runner.
    bool vectorDrawn = false;
    QPoint vectorEnd;

private:
    QPainter& painter_;
    QColor brush_;
    Calc::TPlaneColor penColor_ = Calc::TPlaneColor::Black;
    int penWidth_ = 1;
    QPoint at_;
};

class TPlaneWidget : public QWidget {
public:
    TPlaneWidget(TQtView& view, QWidget* parent);

    // What the last paint drew as the vector.
    bool lastVectorDrawn = false;
    QPoint lastVectorEnd;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TQtView& view_;
};

}  // namespace Ui
