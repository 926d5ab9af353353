// TForm1's state, the routines every key shares, start-up and the menu.
#include "calc/Calc.h"

#include <algorithm>
#include <charconv>

#include "calc/Geom.h"
#include "calc/NumberText.h"
#include "calc/Setup.h"

namespace Calc {

using namespace ComplexMath;

namespace {

// Maps Edit1..Edit4 to their places 0..3 in fields_. For anything else the -1 becomes a huge index
// when Box casts it to size_t, so fields_.at raises std::out_of_range.
int FieldIndex(ControlId field) {
    switch (field) {
        case ControlId::Edit1: return 0;
        case ControlId::Edit2: return 1;
        case ControlId::Edit3: return 2;
        case ControlId::Edit4: return 3;
        default: return -1;
    }
}

}  // namespace

// from_chars takes a minus but no plus, so a leading plus is skipped first. The whole text must be
// consumed: "12x" gives false, though value then already holds 12. A number too large for long
// long also gives false.
bool ReadWholeNumber(const std::string& text, long long& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    if (begin == end) return false;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    return error == std::errc() && ptr == end;
}

TForm1::TForm1(TView& view, TForm2& setup, TForm3& plane) : view_(view), setup_(setup), plane_(plane) {
    for (int i = 0; i < ControlCount; ++i) {
        const ControlInfo& info = Info(static_cast<ControlId>(i));
        states_[static_cast<std::size_t>(i)] = {info.caption, info.hint, info.enabledAtStart, false};
    }
    states_[static_cast<std::size_t>(ControlId::RadioButton1)].checked = true;
    states_[static_cast<std::size_t>(ControlId::RadioButton3)].checked = true;
    // Assign writes the boxes directly, so no change reaction runs and the view is not notified
    // while the form is still being built.
    for (TTextBox& field : fields_) field.Assign("0");
    selector_.Assign("0");
}

const TTextBox& TForm1::Box(ControlId field) const {
    if (field == ControlId::SpinEdit1) return selector_;
    return fields_.at(static_cast<std::size_t>(FieldIndex(field)));
}

TTextBox& TForm1::Box(ControlId field) { return const_cast<TTextBox&>(static_cast<const TForm1&>(*this).Box(field)); }

const TControlState& TForm1::State(ControlId control) const { return states_[static_cast<std::size_t>(control)]; }

int TForm1::PendingOperation() const {
    for (int i = 1; i <= 10; ++i)
        if (FPendingOp[static_cast<std::size_t>(i)]) return i;
    return 0;
}

// The comparison also ends nested reactions: a reaction that writes back the text already there
// changes nothing and starts no further one.
bool TForm1::ReplaceFieldText(ControlId field, const std::string& text) {
    TTextBox& box = Box(field);
    if (box.Text() == text) return false;
    box.Assign(text);
    view_.Changed(field);
    return true;
}

void TForm1::SetFieldText(ControlId field, const std::string& text) {
    if (ReplaceFieldText(field, text)) Change(field);
}

void TForm1::SetEnabled(ControlId control, bool enabled) {
    TControlState& state = states_[static_cast<std::size_t>(control)];
    if (state.enabled == enabled) return;
    state.enabled = enabled;
    view_.Changed(control);
}

void TForm1::SetCaption(ControlId control, const std::string& caption) {
    TControlState& state = states_[static_cast<std::size_t>(control)];
    if (state.caption == caption) return;
    state.caption = caption;
    view_.Changed(control);
}

void TForm1::SetHint(ControlId control, const std::string& hint) {
    TControlState& state = states_[static_cast<std::size_t>(control)];
    if (state.hint == hint) return;
    state.hint = hint;
    view_.Changed(control);
}

void TForm1::SetChecked(ControlId box, bool checked) {
    TControlState& state = states_[static_cast<std::size_t>(box)];
    if (state.checked == checked) return;
    state.checked = checked;
    view_.Changed(box);
    Click(box);
}

// The groups are RadioButton1..2 and RadioButton3..6, walked as ranges of the enum, so their
// values must stay consecutive. Running the click handler is left to the caller.
bool TForm1::SelectRadio(ControlId button) {
    TControlState& state = states_[static_cast<std::size_t>(button)];
    if (state.checked) return false;
    const bool angleGroup = button == ControlId::RadioButton1 || button == ControlId::RadioButton2;
    const ControlId first = angleGroup ? ControlId::RadioButton1 : ControlId::RadioButton3;
    const ControlId last = angleGroup ? ControlId::RadioButton2 : ControlId::RadioButton6;
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        TControlState& other = states_[static_cast<std::size_t>(i)];
        if (other.checked) {
            other.checked = false;
            view_.Changed(static_cast<ControlId>(i));
        }
    }
    state.checked = true;
    view_.Changed(button);
    return true;
}

void TForm1::SetClientWidth(int width) {
    if (clientWidth_ == width) return;
    clientWidth_ = width;
    view_.Changed(ControlId::MainWindow);
}

void TForm1::SetFocus(ControlId control) {
    if (focus_ == control) return;
    // focus_ still names the selector here, so a number out of range is corrected before the view
    // hears that the focus moved.
    if (focus_ == ControlId::SpinEdit1) LeaveSelector();
    focus_ = control;
    view_.FocusChanged(control);
}

void TForm1::SetSelectorValue(int value) {
    selector_.Assign(std::to_string(std::clamp(value, selectorMin_, selectorMax_)));
    view_.Changed(ControlId::SpinEdit1);
}

// A number outside the limits moves to the nearer one: with 1..10, "25" becomes 10 and "0" becomes
// 1. Text that is not a whole number stays as it is, and SelectorValue reads it as 1.
void TForm1::LeaveSelector() {
    long long value = 0;
    if (ReadWholeNumber(selector_.Text(), value) && (value < selectorMin_ || value > selectorMax_))
        SetSelectorValue(value < selectorMin_ ? selectorMin_ : selectorMax_);
}

int TForm1::SelectorValue() const {
    long long value = 0;
    if (!ReadWholeNumber(selector_.Text(), value)) return 1;
    // Clamping in long long comes before the cast, so a huge number cannot wrap. The result
    // indexes a memory register, never entry 0, which holds the exact shown value.
    return static_cast<int>(std::clamp<long long>(value, 1, 10));
}

ControlId TForm1::TargetField() const {
    if (State(ControlId::RadioButton4).checked) return ControlId::Edit3;
    if (State(ControlId::RadioButton5).checked) return ControlId::Edit1;
    if (State(ControlId::RadioButton6).checked) return ControlId::Edit4;
    return ControlId::Edit2;
}

void TForm1::ReportFault(const std::exception& fault) { view_.ShowFaultReport(std::string(fault.what()) + "."); }

// ------------------------------------------------------------ shared routines

void TForm1::ShowTooLarge() { view_.ShowMessage("Слишком большой результат"); }

// An empty field or a lone minus becomes "0" through SetFieldText, so the change reaction runs as
// for other writes.
void TForm1::NormalizeFields() {
    for (ControlId field : {ControlId::Edit1, ControlId::Edit2, ControlId::Edit3, ControlId::Edit4}) {
        const std::string& text = Text(field);
        if (text.empty() || text == "-") SetFieldText(field, "0");
    }
}

void TForm1::ReadOperand(TComplex& z) {
    NormalizeFields();
    // Tested after NormalizeFields, whose repairs run change reactions. The stored number is taken
    // in full, while the fields show it rounded to the precision given to ShowResult.
    if (FExactShown) {
        z = FRegisters[0];
        return;
    }
    z.Re = TextToNumber(Text(ControlId::Edit2));
    z.Im = TextToNumber(Text(ControlId::Edit3));
}

void TForm1::ShowResult(TComplex z, int precision, int /*digits: the general form ignores it*/) {
    // Flag and register are set before the fields are written, because a write that changes a text
    // runs its reaction at once, and the reaction then finds them in place.
    FExactShown = true;
    FRegisters[0] = z;
    SetFieldText(ControlId::Edit2, NumberToText(z.Re, precision));
    SetFieldText(ControlId::Edit3, NumberToText(z.Im, precision));
}

// Unlike ClearAll, does not itself reset the operands, the pending flags or the check boxes. The
// exact value and its flag are reset last, after the reactions to the field writes have run.
void TForm1::ClearEntry() {
    for (ControlId field : {ControlId::Edit2, ControlId::Edit3, ControlId::Edit1, ControlId::Edit4})
        SetFieldText(field, "0");
    // ln and 1/z have no value at zero, which the fields now hold.
    SetEnabled(ControlId::Button14, false);
    SetEnabled(ControlId::Button18, false);
    FRegisters[0] = {0, 0};
    FExactShown = false;
}

void TForm1::ClearAll() {
    for (ControlId field : {ControlId::Edit2, ControlId::Edit3, ControlId::Edit1, ControlId::Edit4})
        SetFieldText(field, "0");
    SetEnabled(ControlId::Button14, false);
    SetEnabled(ControlId::Button18, false);
    FOperandA = {0, 0};
    FOperandB = {0, 0};
    FRegisters[0] = {0, 0};
    FExactShown = false;
    SetChecked(ControlId::CheckBox1, false);
    SetChecked(ControlId::CheckBox2, false);
    FPendingOp.fill(false);
}

void TForm1::Button3Click() { ClearAll(); }

void TForm1::Button25Click() { ClearEntry(); }

// ------------------------------------------------------------ start-up and menu

void TForm1::FormCreate() {
    // Hints on, cyan, 400 ms: the views apply these application-wide settings.
    SetClientWidth(410);
    // The limits must come first: SetSelectorValue clamps to them, and with the initial 0..0 it
    // would turn 1 into 0.
    selectorMin_ = 1;
    selectorMax_ = 10;
    SetSelectorValue(1);
}

void TForm1::Close1Click() {
    TComplex z{0, 0};
    // Reading comes first, so a text that does not convert raises its fault before the plane
    // window is touched. A visible plane is closed and shown again with the new number.
    ReadOperand(z);
    plane_.FNumber = z;
    if (plane_.Visible()) plane_.Close();
    plane_.Show();
}

void TForm1::N2Click() { setup_.ShowModal(); }

void TForm1::N3Click() {
    if (closed_) return;
    closed_ = true;
    view_.MainWindowClosed();
}

}  // namespace Calc
