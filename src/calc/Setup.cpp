/*
 * Holds the precision as editable text in spin_ and turns it into a number only when Value is
 * called. Edits change the text first and then announce it to the view through Changed. Typing may
 * take the value out of 0..15; LeaveSpin brings it back when the focus moves away or the dialog
 * closes.
 */
#include "calc/Setup.h"

#include <algorithm>

#include "calc/NumberText.h"

namespace Calc {

TForm2::TForm2(TView& view) : view_(view) { spin_.Assign(std::to_string(MaxValue)); }

int TForm2::Value() const {
    long long value = 0;
    if (!ReadWholeNumber(spin_.Text(), value)) return MinValue;
    // This wide clamp only keeps the cast to int in range; a typed 42 still reads as 42 until
    // LeaveSpin runs.
    return static_cast<int>(std::clamp<long long>(value, -1000, 1000));
}

void TForm2::ShowModal() {
    if (visible_) return;
    visible_ = true;
    focus_ = ControlId::SetupSpinEdit1;
    // The spin edit receives the focus with its whole text selected, as a dialog's
    // first control does: a digit typed at once replaces the precision.
    spin_.Select(0, spin_.Length());
    view_.Changed(ControlId::SetupSpinEdit1);
    view_.Changed(ControlId::Setup);
    // Comes last, with the state already set and announced, because a modal view may not return
    // until the dialog has closed.
    view_.ShowSetupModal();
}

void TForm2::Button1Click() { Close(); }

void TForm2::Close() {
    if (!visible_) return;
    LeaveSpin();
    visible_ = false;
    view_.Changed(ControlId::Setup);
}

bool TForm2::SpinControlAccepts(TKey key) {
    if (key >= '0' && key <= '9') return true;
    if (key == '+' || key == '-' || key == ',') return true;
    return key < 32 && key != KeyEnter;
}

void TForm2::SpinEdit1KeyPress(TKey& key) {
    // Backspace is refused by the value, not the text length: "15" lets it through, while "7" and
    // "07" both count as one digit.
    if (NumberToText(Extended(Value()), 15).size() == 1 && key == KeyBackspace) key = 0;
    if (key != KeyBackspace && !(key >= '0' && key <= '9')) key = 0;
}

void TForm2::InsertIntoSpin(TKey key) {
    if (key == KeyBackspace) {
        spin_.Backspace();
    } else {
        // Keys from 128 up are refused because a single such byte would not be a whole UTF-8
        // character.
        if (key >= 128 || !spin_.InsertWithin(std::string(1, static_cast<char>(key)), MaxLength)) return;
    }
    view_.Changed(ControlId::SetupSpinEdit1);
}

void TForm2::SetSpinCaret(int position) {
    spin_.SetCaret(position);
    view_.Changed(ControlId::SetupSpinEdit1);
}

void TForm2::SelectSpin(int from, int to) {
    spin_.Select(from, to);
    view_.Changed(ControlId::SetupSpinEdit1);
}

void TForm2::PasteIntoSpin(int from, int to, const std::string& text) {
    spin_.Select(from, to);
    // The replaced selection makes room: pasting "987" over the first character of "15" gives
    // "95".
    spin_.InsertUpTo(text, MaxLength);
    view_.Changed(ControlId::SetupSpinEdit1);
}

void TForm2::SetSpinValue(int value) { SetSpinText(std::to_string(std::clamp(value, MinValue, MaxValue))); }

void TForm2::SetSpinText(const std::string& text) {
    if (spin_.Text() == text) return;
    spin_.Assign(text);
    view_.Changed(ControlId::SetupSpinEdit1);
}

void TForm2::LeaveSpin() {
    long long value = 0;
    // A text that is no whole number is left as it stands, and Value reads it as MinValue.
    if (ReadWholeNumber(spin_.Text(), value) && (value < MinValue || value > MaxValue))
        SetSpinValue(value < MinValue ? MinValue : MaxValue);
}

void TForm2::SetFocus(ControlId control) {
    if (focus_ == control) return;
    if (focus_ == ControlId::SetupSpinEdit1) LeaveSpin();
    focus_ = control;
    view_.FocusChanged(control);
}

}  // namespace Calc
