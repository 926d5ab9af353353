// What the scenario runner needs of a calculator under test: the user's actions
// and the reads of what is shown. One implementation drives the headless model,
// another the real Qt windows; the script language and its checks are shared.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "calc/Calculator.h"
#include "calc/Controls.h"

namespace CalcScript {

// A message box as the runner saw it.
struct ShownMessage {
    enum class Kind { Plain, Fault, Other };
    Kind kind = Kind::Plain;
    std::string text;
    std::string other;  // for Kind::Other: what the box was (its icon)
};

struct PlaneVector {
    int x = 0, y = 0;
};

class Driver {
public:
    virtual ~Driver() = default;

    // ------------------------------------------------------------ actions
    // The text is typed character by character (UTF-8), "\b" and "\r" included.
    virtual void Type(Calc::ControlId control, const std::string& text) = 0;
    virtual void SetCaret(Calc::ControlId field, int position) = 0;
    virtual void Select(Calc::ControlId field, int from, int to) = 0;
    // A paste from the clipboard at the caret, in place of the selection; with
    // wholeText the whole text is selected first.
    virtual void Paste(Calc::ControlId control, const std::string& text, bool wholeText) = 0;
    // Why the control cannot be clicked now, or an empty text.
    virtual std::string ClickRefusal(Calc::ControlId control) = 0;
    virtual void Click(Calc::ControlId control) = 0;
    // False when there is no handler of that name.
    virtual bool RunHandler(const std::string& name) = 0;
    virtual void SetSpin(Calc::ControlId spin, int value) = 0;
    virtual void Leave(Calc::ControlId spin) = 0;
    virtual void ResizePlane(int clientWidth, int clientHeight) = 0;
    // The open precision dialog's close box, and Esc pressed where its focus is.
    virtual void CloseSetupByCloseBox() = 0;
    virtual void PressEscapeInSetup() = 0;

    // ------------------------------------------------------------ reads
    virtual std::string Text(Calc::ControlId control) = 0;
    virtual bool Enabled(Calc::ControlId control) = 0;
    virtual bool Checked(Calc::ControlId control) = 0;
    virtual bool Visible(Calc::ControlId control) = 0;
    virtual std::string Caption(Calc::ControlId control) = 0;
    virtual std::string Hint(Calc::ControlId control) = 0;
    virtual int ClientWidth() = 0;
    // The name of the control with the keyboard focus.
    virtual std::string Focus() = 0;
    // The vector drawn by the last paint of the plane window, if any.
    virtual std::optional<PlaneVector> LastPlaneVector() = 0;
    virtual bool SetupOpen() = 0;

    // The model, for the state no widget shows (exact flag, operands, registers).
    virtual const Calc::TCalculator& Model() = 0;

    // Message boxes shown and not yet matched by an expectation, oldest first.
    virtual std::deque<ShownMessage>& Messages() = 0;
};

}  // namespace CalcScript
