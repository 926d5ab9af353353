// The contract between the calculator and whatever shows it. The calculator owns
// every piece of state; a view shows it, forwards the user's events to the
// calculator (see Calculator.h) and does what the calculator asks of it here.
// Every call comes from the calculator's one thread, inside one of its handlers.
#pragma once

#include <string>

#include "calc/Controls.h"

namespace Calc {

class TView {
public:
    virtual ~TView() = default;

    // A plain modal message box: the text, one OK button, no icon, centred on the
    // screen. Returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;

    // The default report of a fault that no trap caught: a modal box with the stop
    // icon and one OK button. `text` is the fault's message with its full stop.
    virtual void ShowFaultReport(const std::string& text) = 0;

    // Shows the precision dialog modally. A view with an event loop returns when
    // the dialog has closed; the headless view returns at once and the dialog stays
    // open until its Ok button is used.
    virtual void ShowSetupModal() = 0;

    // The plane window became visible or hidden, or is to come to the front.
    virtual void PlaneVisibilityChanged() = 0;
    virtual void RaisePlane() = 0;

    // The plane window's picture is out of date: paint it again (through
    // TForm3::FormPaint) when the view next paints.
    virtual void RepaintPlane() = 0;

    // The keyboard focus moved to `control` (a control of the main window or of the
    // precision dialog).
    virtual void FocusChanged(ControlId control) = 0;

    // The main window has closed: the program ends.
    virtual void MainWindowClosed() = 0;

    // Something the view mirrors changed: a field's text or caret, a caption, a
    // hint, the enabled or checked state, a spin box, the main window's width.
    virtual void Changed(ControlId control) = 0;
};

}  // namespace Calc
