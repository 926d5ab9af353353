// A view without any window: it records what the calculator shows, for the
// scenario runner, the tests and the fuzzers. Message boxes return at once; the
// plane window is painted on a canvas that remembers the vector it drew.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "calc/Geom.h"
#include "calc/View.h"

namespace Calc {

class TCalculator;

struct THeadlessMessage {
    bool fault;  // the default report of uncaught faults, not a plain message
    std::string text;
};

// What one paint of the plane window drew, as far as the tests look at it.
struct TPlanePaint {
    bool vector = false;  // a vector of non-zero length was drawn
    int x = 0, y = 0;     // its end point
    std::vector<std::string> texts;
};

class THeadlessView : public TView {
public:
    // The calculator whose plane window RepaintPlane paints.
    void Attach(TCalculator& calculator) { calculator_ = &calculator; }

    void ShowMessage(const std::string& text) override;
    void ShowFaultReport(const std::string& text) override;
    void ShowSetupModal() override {}
    void PlaneVisibilityChanged() override {}
    void RaisePlane() override {}
    void RepaintPlane() override;
    void FocusChanged(ControlId) override {}
    void MainWindowClosed() override { closed = true; }
    void Changed(ControlId) override {}

    std::deque<THeadlessMessage> messages;  // shown and not yet looked at
    bool closed = false;
    int paints = 0;
    TPlanePaint lastPaint;

private:
    TCalculator* calculator_ = nullptr;
};

// A canvas that keeps the end point of the last line drawn with a green pen.
class TRecordingCanvas : public TCanvas {
public:
    void SetBrushColor(TPlaneColor) override {}
    void SetPen(TPlaneColor color, int width) override;
    void FillRect(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, const std::string& text) override;

    TPlanePaint paint;

private:
    TPlaneColor pen_ = TPlaneColor::Black;
    int x_ = 0, y_ = 0;
};

}  // namespace Calc
