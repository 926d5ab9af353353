/*
 * Turns what a user does in a view (typing, pasting, moving the caret, clicking, setting a spin
 * box) into calls on the main window, the precision dialog and the plane window. Typing, editing
 * and clicking move the focus first where the control takes it, which can correct the register
 * selector's text. A key typed into a number field passes the field's filter, then changes the
 * text box, then the view is notified, and last the change reaction runs if the text differs.
 * Pasted text takes the same path without the filter. Handlers called through Form1.EntryPoint
 * have their faults shown as a report.
 */
#include "calc/Calculator.h"

#include <algorithm>
#include <string>

namespace Calc {

namespace {

bool IsNumberField(ControlId id) {
    return id == ControlId::Edit1 || id == ControlId::Edit2 || id == ControlId::Edit3 || id == ControlId::Edit4;
}

bool TakesFocus(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton ||
           kind == ControlKind::Field || kind == ControlKind::SpinBox;
}

bool InDialog(ControlId id) { return id == ControlId::SetupSpinEdit1 || id == ControlId::SetupButton1; }

bool HasText(ControlId id) {
    return IsNumberField(id) || id == ControlId::SpinEdit1 || id == ControlId::SetupSpinEdit1;
}

// UTF-8 continuation bytes have the form 10xxxxxx: in é (C3 A9), A9 masked with C0 gives 80. The
// end of the text counts as a boundary, so the index may equal the size.
bool ContinuesCharacter(const std::string& text, std::size_t i) {
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0U) == 0x80U;
}

// The characters from..to-1 that an edit replaced in a box to leave `after`, and
// the bytes it put there.
struct TEditSpan {
    int from = 0;
    int to = 0;
    std::string inserted;
};

// Tries the box's own selection first, since equal characters make the place of an edit ambiguous:
// "111" with the caret after the first character, changed to "1111", gives an insertion of "1" at
// 1, where a plain comparison would give 3. If the text around the selection did not survive, as
// after a backspace, the common start and end decide.
TEditSpan FindEdit(const TTextBox& box, const std::string& after) {
    const std::string& before = box.Text();
    std::size_t head = ByteOffset(before, box.SelectionStart());
    std::size_t tail = before.size() - ByteOffset(before, box.SelectionStart() + box.SelectionLength());
    // The length test must come first: without it after.size() - tail could wrap below zero, or
    // the kept start and end could overlap.
    const bool overSelection = after.size() >= head + tail && after.compare(0, head, before, 0, head) == 0 &&
                               after.compare(after.size() - tail, tail, before, before.size() - tail, tail) == 0;
    if (!overSelection) {
        // Whole characters only: a common start or end may split a multi-byte one.
        const std::size_t shorter = std::min(before.size(), after.size());
        head = 0;
        while (head < shorter && before[head] == after[head]) ++head;
        while (head > 0 && ContinuesCharacter(before, head)) --head;
        // The limit shorter - head keeps the common end off the common start. "11" cut to "1"
        // gives head 1 and tail 0, so the span is 1..2 with nothing inserted.
        tail = 0;
        while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
        while (tail > 0 && ContinuesCharacter(before, before.size() - tail)) --tail;
    }
    TEditSpan span;
    span.from = CharacterCount(before.substr(0, head));
    span.to = CharacterCount(before.substr(0, before.size() - tail));
    span.inserted = after.substr(head, after.size() - head - tail);
    return span;
}

// The code point of a one-character UTF-8 text (0xFFFD for anything malformed).
char32_t CodePoint(const std::string& character) {
    const auto* s = reinterpret_cast<const unsigned char*>(character.data());
    const std::size_t n = character.size();
    if (n == 1 && s[0] < 0x80) return s[0];
    if (n == 2 && (s[0] & 0xE0U) == 0xC0U) return ((s[0] & 0x1FU) << 6) | (s[1] & 0x3FU);
    if (n == 3 && (s[0] & 0xF0U) == 0xE0U) return ((s[0] & 0x0FU) << 12) | ((s[1] & 0x3FU) << 6) | (s[2] & 0x3FU);
    if (n == 4 && (s[0] & 0xF8U) == 0xF0U)
        return ((s[0] & 0x07U) << 18) | ((s[1] & 0x3FU) << 12) | ((s[2] & 0x3FU) << 6) | (s[3] & 0x3FU);
    return 0xFFFD;
}

}  // namespace

TCalculator::TCalculator(TView& view) : Form2(view), Form3(view), Form1(view, Form2, Form3), view_(view) {
    // Each start-up handler has its own entry point, so a fault in the first is reported and the
    // second still runs.
    Form1.EntryPoint([&] { Form1.FormCreate(); });
    Form1.EntryPoint([&] { Form3.FormCreate(); });
}

ControlId TCalculator::Focus() const { return SetupOpen() ? Form2.Focus() : Form1.Focus(); }

const TTextBox& TCalculator::Box(ControlId control) const {
    return control == ControlId::SetupSpinEdit1 ? Form2.SpinEdit1() : Form1.Box(control);
}

void TCalculator::MoveFocusTo(ControlId control) {
    if (InDialog(control)) {
        Form2.SetFocus(control);
    } else {
        Form1.SetFocus(control);
    }
}

void TCalculator::TypeIntoField(ControlId field, char32_t key, const std::string& character) {
    TKey filtered = key;
    bool finished = false;
    // EntryPoint reports a fault and returns normally, so finished tells whether the filter ran to
    // its end. After a fault the key is dropped, as if the filter had swallowed it.
    Form1.EntryPoint([&] {
        Form1.KeyPress(field, filtered);
        finished = true;
    });
    if (!finished || filtered == 0) return;
    TTextBox& box = Form1.Box(field);
    const std::string before = box.Text();
    if (filtered == KeyBackspace) {
        box.Backspace();
    } else {
        // A filter passes a key unchanged or swallows it, so the typed text is inserted.
        if (!box.InsertWithin(character, FieldTypingLimit)) return;
    }
    // The view is notified even when the text is the same, but the change reaction runs only for a
    // different text.
    view_.Changed(field);
    if (box.Text() != before) Form1.Change(field);
}

void TCalculator::Type(ControlId control, const std::string& character) {
    MoveFocusTo(control);
    const char32_t key = CodePoint(character);
    if (IsNumberField(control)) {
        TypeIntoField(control, key, character);
        return;
    }
    if (control == ControlId::SpinEdit1) {
        TKey filtered = key;
        bool finished = false;
        Form1.EntryPoint([&] {
            Form1.SpinEdit1KeyPress(filtered);
            finished = true;
        });
        if (!finished || filtered == 0) return;
        TTextBox& box = Form1.Box(ControlId::SpinEdit1);
        if (filtered == KeyBackspace) {
            box.Backspace();
        } else {
            box.InsertWithin(character, SpinTypingLimit);
        }
        view_.Changed(control);
        return;
    }
    if (control == ControlId::SetupSpinEdit1) {
        // Two filters apply here, the spin control's own and then the handler's. The insertion
        // sits in the same entry point, so a fault in the handler skips it.
        if (!TForm2::SpinControlAccepts(key)) return;
        TKey filtered = key;
        Form1.EntryPoint([&] {
            Form2.SpinEdit1KeyPress(filtered);
            if (filtered != 0) Form2.InsertIntoSpin(filtered);
        });
    }
}

void TCalculator::SetCaret(ControlId field, int position) {
    MoveFocusTo(field);
    if (field == ControlId::SetupSpinEdit1) {
        Form2.SetSpinCaret(position);
        return;
    }
    Form1.Box(field).SetCaret(position);
    view_.Changed(field);
}

void TCalculator::Select(ControlId field, int from, int to) {
    MoveFocusTo(field);
    if (field == ControlId::SetupSpinEdit1) {
        Form2.SelectSpin(from, to);
        return;
    }
    Form1.Box(field).Select(from, to);
    view_.Changed(field);
}

void TCalculator::Paste(ControlId control, const std::string& text) {
    if (!HasText(control)) return;
    MoveFocusTo(control);
    const TTextBox& box = Box(control);
    PasteOver(control, box.SelectionStart(), box.SelectionStart() + box.SelectionLength(), text);
}

// Takes the whole text as it stands after an edit in the view and replays only the replaced part,
// so a number field gets its length limit and change reaction as for a paste.
void TCalculator::EditText(ControlId control, const std::string& text) {
    if (!HasText(control)) return;
    MoveFocusTo(control);
    const TEditSpan span = FindEdit(Box(control), text);
    PasteOver(control, span.from, span.to, span.inserted);
}

// The span is selected without a notification: a view would show the text from
// before the edit for a moment, and a line edit that is set to it loses its undo.
void TCalculator::PasteOver(ControlId control, int from, int to, const std::string& text) {
    if (control == ControlId::SetupSpinEdit1) {
        Form2.PasteIntoSpin(from, to, text);
        return;
    }
    TTextBox& box = Form1.Box(control);
    const std::string before = box.Text();
    box.Select(from, to);
    box.InsertUpTo(text, IsNumberField(control) ? FieldTypingLimit : SpinTypingLimit);
    view_.Changed(control);
    if (IsNumberField(control) && box.Text() != before) Form1.Change(control);
}

void TCalculator::ReplaceText(ControlId control, const std::string& text) {
    MoveFocusTo(control);
    if (control == ControlId::SetupSpinEdit1) {
        Form2.SetSpinText(text);
    } else if (control == ControlId::SpinEdit1) {
        // Written without clamping; a number out of range is corrected when the focus leaves the
        // selector.
        Form1.Box(control).Assign(text);
        view_.Changed(control);
    } else if (IsNumberField(control)) {
        Form1.SetFieldText(control, text);
        // The caret goes behind the text, the same text or not.
        Form1.Box(control).SetCaret(Form1.Box(control).Length());
        view_.Changed(control);
    }
}

// An empty result means the click is allowed. The dialog test comes first: while the dialog is
// open, a control outside it is refused. PlaneN1 returns before the keypad and enabled tests,
// because the visibility of its window alone decides.
std::string TCalculator::ClickRefusal(ControlId control) const {
    const ControlInfo& info = Info(control);
    if (SetupOpen() != InDialog(control)) {
        return SetupOpen() ? "the precision dialog is open" : "the precision dialog is not open";
    }
    if (control == ControlId::PlaneN1) return Form3.Visible() ? "" : "the plane window is hidden";
    if (info.onKeypad && !Form1.KeypadShown()) return "the keypad is hidden";
    if (!InDialog(control) && !Form1.State(control).enabled) return "the control is disabled";
    return "";
}

void TCalculator::Click(ControlId control) {
    if (TakesFocus(Info(control).kind)) MoveFocusTo(control);
    Press(control);
}

// A control that cannot be used is ignored in silence. Only check boxes and radio buttons take the
// focus, so a push button pressed by its letter leaves the focus where it was.
void TCalculator::PressAccessLetter(ControlId control) {
    if (SetupOpen() != InDialog(control)) return;
    if (!InDialog(control) && control != ControlId::PlaneN1 && !Form1.State(control).enabled) return;
    const ControlKind kind = Info(control).kind;
    if (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton) MoveFocusTo(control);
    Press(control);
}

void TCalculator::Press(ControlId control) {
    const ControlKind kind = Info(control).kind;
    switch (control) {
        case ControlId::SetupButton1: Form1.EntryPoint([&] { Form2.Button1Click(); }); return;
        case ControlId::PlaneN1: Form1.EntryPoint([&] { Form3.N1Click(); }); return;
        default: break;
    }
    if (kind == ControlKind::CheckBox) {
        // SetChecked runs the click handler itself, so calling Form1.Click as well would run it
        // twice.
        Form1.SetChecked(control, !Form1.State(control).checked);
    } else if (kind == ControlKind::RadioButton) {
        // The angle pair converts the arg text only when the unit changes; a keypad
        // target button hands the focus to its field on every click.
        const bool changed = Form1.SelectRadio(control);
        if (changed || Info(control).onKeypad) Form1.Click(control);
    } else {
        Form1.Click(control);
    }
}

void TCalculator::SetSpin(ControlId spin, int value) {
    MoveFocusTo(spin);
    if (spin == ControlId::SetupSpinEdit1) {
        Form2.SetSpinValue(value);
    } else {
        Form1.SetSelectorValue(value);
    }
}

// Applies the focus-loss rule without moving the focus, and only if that spin box has it. Form1
// still regards the selector as focused, so a later SetFocus elsewhere runs the check again.
void TCalculator::Leave(ControlId control) {
    if (control == ControlId::SpinEdit1 && Form1.Focus() == ControlId::SpinEdit1) {
        Form1.LeaveSelector();
    } else if (control == ControlId::SetupSpinEdit1 && Form2.Focus() == ControlId::SetupSpinEdit1) {
        Form2.LeaveSpin();
    }
}

void TCalculator::ResizePlane(int clientWidth, int clientHeight) {
    Form1.EntryPoint([&] { Form3.FormResize(clientWidth, clientHeight); });
}

// Runs a handler named as control plus "Click": "Button3Click" gives "Button3". Unlike Press, it
// does not tick a check box or select a radio button first, and like Press it moves no focus
// itself. False means no handler was run.
bool TCalculator::RunHandler(std::string_view name) {
    constexpr std::string_view suffix = "Click";
    if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) return false;
    const std::string_view controlName = name.substr(0, name.size() - suffix.size());
    if (controlName == "Setup.Button1") {
        Form1.EntryPoint([&] { Form2.Button1Click(); });
        return true;
    }
    if (controlName == "Plane.N1") {
        Form1.EntryPoint([&] { Form3.N1Click(); });
        return true;
    }
    const auto control = ControlByName(controlName);
    if (!control) return false;
    const ControlKind kind = Info(*control).kind;
    if (kind != ControlKind::Button && kind != ControlKind::CheckBox && kind != ControlKind::RadioButton &&
        kind != ControlKind::MenuItem)
        return false;
    Form1.Click(*control);
    return true;
}

}  // namespace Calc
