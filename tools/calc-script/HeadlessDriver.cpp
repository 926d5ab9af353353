/*
 * Plays script actions straight into the calculator model and answers reads without any window.
 * Actions reach the model as plain calls, while reads draw on the form state inside it, the fixed
 * control table behind Calc::Info and what the view recorded. The view and the model know each
 * other: the constructor links them before the first action. Messages raised by an action wait in
 * the view until Messages() moves them to the driver's own queue, where the runner matches them.
 */
#include "HeadlessDriver.h"

#include "ScriptLexer.h"

namespace CalcScript {

using Calc::ControlId;
using Calc::ControlKind;

// The calculator is built with the view, then the view is given the calculator. Attach() has to
// come second because it dereferences the pointer that the initializer fills.
HeadlessDriver::HeadlessDriver() : calculator_(std::make_unique<Calc::TCalculator>(view_)) {
    view_.Attach(*calculator_);
}

void HeadlessDriver::Type(ControlId control, const std::string& text) {
    // Messages shown on the way are matched, in order, after the line.
    for (const std::string& character : Characters(text)) calculator_->Type(control, character);
}

void HeadlessDriver::SetCaret(ControlId field, int position) { calculator_->SetCaret(field, position); }

void HeadlessDriver::Select(ControlId field, int from, int to) { calculator_->Select(field, from, to); }

// The text goes to the model as an argument, so no system clipboard is involved. With wholeText, a
// box whose Length() is 5 first gets Select(control, 0, 5), and the paste then replaces that
// selection.
void HeadlessDriver::Paste(ControlId control, const std::string& text, bool wholeText) {
    if (wholeText) calculator_->Select(control, 0, calculator_->Box(control).Length());
    calculator_->Paste(control, text);
}

std::string HeadlessDriver::ClickRefusal(ControlId control) { return calculator_->ClickRefusal(control); }

void HeadlessDriver::Click(ControlId control) { calculator_->Click(control); }

bool HeadlessDriver::RunHandler(const std::string& name) { return calculator_->RunHandler(name); }

void HeadlessDriver::SetSpin(ControlId spin, int value) { calculator_->SetSpin(spin, value); }

void HeadlessDriver::Leave(ControlId spin) { calculator_->Leave(spin); }

void HeadlessDriver::ResizePlane(int clientWidth, int clientHeight) {
    calculator_->ResizePlane(clientWidth, clientHeight);
}

// The windows close the dialog through its Ok handler, by the close box and by Esc
// wherever the focus is; neither moves the focus.
void HeadlessDriver::CloseSetupByCloseBox() { calculator_->RunHandler("Setup.Button1Click"); }

void HeadlessDriver::PressEscapeInSetup() { calculator_->RunHandler("Setup.Button1Click"); }

std::string HeadlessDriver::Text(ControlId control) { return calculator_->Box(control).Text(); }

bool HeadlessDriver::Enabled(ControlId control) {
    // The windows and the controls of the dialog and the plane window are never disabled.
    if (Calc::Info(control).kind == ControlKind::Window || control == ControlId::SetupSpinEdit1 ||
        control == ControlId::SetupButton1 || control == ControlId::PlaneN1)
        return true;
    return calculator_->Form1.State(control).enabled;
}

bool HeadlessDriver::Checked(ControlId control) { return calculator_->Form1.State(control).checked; }

// Windows are asked first, since they have their own flags. Keypad controls share one answer, and
// whatever is left counts as visible without asking whether its own window is shown.
bool HeadlessDriver::Visible(ControlId control) {
    const Calc::TCalculator& calc = *calculator_;
    if (control == ControlId::Plane) return calc.Form3.Visible();
    if (control == ControlId::Setup) return calc.Form2.Visible();
    if (control == ControlId::MainWindow) return !calc.Form1.Closed();
    if (Calc::Info(control).onKeypad) return calc.Form1.KeypadShown();
    return true;
}

std::string HeadlessDriver::Caption(ControlId control) {
    if (Calc::Info(control).kind == ControlKind::Window) return Calc::Info(control).caption;
    return calculator_->Form1.State(control).caption;
}

std::string HeadlessDriver::Hint(ControlId control) {
    if (Calc::Info(control).kind == ControlKind::Window) return Calc::Info(control).hint;
    return calculator_->Form1.State(control).hint;
}

int HeadlessDriver::ClientWidth() { return calculator_->Form1.ClientWidth(); }

std::string HeadlessDriver::Focus() { return Calc::Info(calculator_->Focus()).name; }

// The vector flag decides whether x and y mean anything, so a drawn vector of (0, 0) stays
// distinct from a paint that drew none.
std::optional<PlaneVector> HeadlessDriver::LastPlaneVector() {
    const Calc::TPlanePaint& paint = view_.lastPaint;
    if (!paint.vector) return std::nullopt;
    return PlaneVector{paint.x, paint.y};
}

bool HeadlessDriver::SetupOpen() { return calculator_->SetupOpen(); }

// Appends the view's messages behind those still unmatched: with X here and A, B in the view, the
// result is X, A, B. Messages raised later appear after the next call, so a kept reference does
// not fill by itself.
std::deque<ShownMessage>& HeadlessDriver::Messages() {
    while (!view_.messages.empty()) {
        const Calc::THeadlessMessage& m = view_.messages.front();
        // Here m refers into the view's queue, so its text is copied before pop_front() destroys
        // it.
        messages_.push_back({m.fault ? ShownMessage::Kind::Fault : ShownMessage::Kind::Plain, m.text, {}});
        view_.messages.pop_front();
    }
    return messages_;
}

}  // namespace CalcScript
