// The whole calculator: its three windows, created as at start-up, and the rules
// by which the user's typing, pasting and clicking reach them. A view (the Qt
// windows, the scenario runner, a fuzzer) forwards every user event here.
#pragma once

#include <string>
#include <string_view>

#include "calc/Calc.h"
#include "calc/Geom.h"
#include "calc/Setup.h"
#include "calc/View.h"

namespace Calc {

class TCalculator {
public:
    // Creates the main window (its FormCreate runs), then the precision dialog and
    // the plane window, both hidden.
    explicit TCalculator(TView& view);

    TForm2 Form2;
    TForm3 Form3;
    TForm1 Form1;

    // What a number field and a spin box take from the user, in characters: typing
    // stops there (after the keystroke filter) and a paste is cut there. A text
    // the program writes is never cut.
    static constexpr int FieldTypingLimit = 40;
    static constexpr int SpinTypingLimit = 2;

    // The control that has the keyboard focus: the dialog's while it is open.
    ControlId Focus() const;
    bool SetupOpen() const { return Form2.Visible(); }
    // The text, caret and selection of a number field or either spin box.
    const TTextBox& Box(ControlId control) const;

    // One character typed into a field or spin box (UTF-8), through the filters,
    // then inserted as the control inserts it. Backspace is "\b", Enter "\r".
    void Type(ControlId control, const std::string& character);
    void SetCaret(ControlId field, int position);
    void Select(ControlId field, int from, int to);
    // A paste into a number field or spin box, through no filter: the text goes in
    // at the caret in place of the selection, cut at the limit as a length-limited
    // line edit cuts it, and the caret stands behind what went in. A number field's
    // change reaction then runs if its text changed.
    void Paste(ControlId control, const std::string& text);
    // An edit without a typed character (a paste, a drop, a cut, Delete) reported
    // as the text it left. The span it changed is the selection when the edit
    // replaced just that, otherwise the span between the texts' common start and
    // end; what it put there goes in as a paste does, cut at the limit.
    void EditText(ControlId control, const std::string& text);
    // The whole text replaced, uncut (an undo or redo of the user's own edits).
    void ReplaceText(ControlId control, const std::string& text);

    // Why a click cannot be made now (a disabled control, a keypad control while
    // the keypad is hidden, a main-window control while the dialog is open), or
    // an empty text when it can.
    std::string ClickRefusal(ControlId control) const;
    // A push button, check box (toggles), radio button (selects) or menu item.
    void Click(ControlId control);
    // The control's access letter pressed (Alt and the letter): a menu item runs and
    // a push button is clicked, the focus staying where it is, so that typing goes
    // on where it was; a check box or radio button takes the focus and is clicked.
    // A disabled control ignores its letter; a keypad key answers it even while the
    // keypad is hidden, as it lies in the window all the same.
    void PressAccessLetter(ControlId control);
    // A spin box left at `value` by its arrows (brought into its range).
    void SetSpin(ControlId spin, int value);
    // The control loses the keyboard focus (a spin box brings its text into range).
    void Leave(ControlId control);
    void ResizePlane(int clientWidth, int clientHeight);
    // The user moved the keyboard focus to `control` (Tab, a mouse click).
    void MoveFocusTo(ControlId control);

    // Runs a click handler by its name ("Button14Click"), enabled or not; false
    // when there is no handler of that name.
    bool RunHandler(std::string_view name);

private:
    // What a click does once the focus has gone wherever it goes.
    void Press(ControlId control);
    void TypeIntoField(ControlId field, char32_t key, const std::string& character);
    // A paste over the characters from..to-1 of a number field or spin box.
    void PasteOver(ControlId control, int from, int to, const std::string& text);

    TView& view_;
};

}  // namespace Calc
