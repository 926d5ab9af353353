// The main window TForm1: the calculator's state and every handler of its controls.
// Written against TView, not against a window toolkit.
#pragma once

#include <array>
#include <string>

#include "calc/Controls.h"
#include "calc/TextBox.h"
#include "calc/View.h"
#include "complex/ComplexMath.h"

namespace Calc {

using ComplexMath::Extended;
using ComplexMath::TComplex;

class TForm2;
class TForm3;

// What a view mirrors of a push button, check box, radio button or menu item.
struct TControlState {
    std::string caption;
    std::string hint;
    bool enabled = true;
    bool checked = false;  // check boxes ticked, radio buttons selected
};

// A keystroke as the filters see it: one character, 0 once a filter swallows it.
using TKey = char32_t;
inline constexpr TKey KeyBackspace = 8;
inline constexpr TKey KeyEnter = 13;

class TForm1 {
public:
    TForm1(TView& view, TForm2& setup, TForm3& plane);

    // ------------------------------------------------------------ window state
    std::array<bool, 11> FPendingOp{};  // flags 1..10; entry 0 unused
    TComplex FOperandA{0, 0};
    TComplex FOperandB{0, 0};
    std::array<TComplex, 11> FRegisters{};  // 0: exact shown value; 1..10: memory
    bool FExactShown = false;

    // ------------------------------------------------------------ controls
    const TTextBox& Box(ControlId field) const;  // Edit1..Edit4, SpinEdit1
    TTextBox& Box(ControlId field);
    const std::string& Text(ControlId field) const { return Box(field).Text(); }
    const TControlState& State(ControlId control) const;
    int ClientWidth() const { return clientWidth_; }
    bool KeypadShown() const { return clientWidth_ >= 500; }
    bool Closed() const { return closed_; }
    // The pending operation: the lowest set flag, 0 when none.
    int PendingOperation() const;

    // Writes a field's whole text as the program does: only a text that differs is
    // written, and writing it runs the field's change reaction at once, nested.
    void SetFieldText(ControlId field, const std::string& text);
    // Writes the text without running the reaction (the reaction's own repairs).
    bool ReplaceFieldText(ControlId field, const std::string& text);
    void SetEnabled(ControlId control, bool enabled);
    void SetCaption(ControlId control, const std::string& caption);
    void SetHint(ControlId control, const std::string& hint);
    // Ticks or unticks a check box; a box that changes runs its click reaction.
    void SetChecked(ControlId box, bool checked);
    // Selects a radio button in its group; returns whether the selection moved.
    bool SelectRadio(ControlId button);
    void SetClientWidth(int width);

    // The control with the keyboard focus in this window. Moving the focus away
    // from the register selector first brings its text into range.
    ControlId Focus() const { return focus_; }
    void SetFocus(ControlId control);
    // The register selector's own rules: its arrows, and losing the focus.
    void SetSelectorValue(int value);
    void LeaveSelector();

    // The register selector's value as the memory keys read it: within 1..10.
    int SelectorValue() const;
    // The field the keypad writes into: that of the selected target button.
    ControlId TargetField() const;

    // Runs one handler as its own entry point: a fault that escapes it is shown as
    // the default report, and what it changed stays changed.
    template <class Body>
    void EntryPoint(Body&& body) {
        try {
            body();
        } catch (const std::exception& fault) {
            ReportFault(fault);
        }
    }
    void ReportFault(const std::exception& fault);

    // ------------------------------------------------------------ shared routines
    void ShowTooLarge();
    void NormalizeFields();
    void ReadOperand(TComplex& z);
    void ShowResult(TComplex z, int precision, int digits);
    void ClearAll();
    void ClearEntry();
    void SelectOperation(int n);
    void BeginOperation(int n);
    static int ArcHypMode(bool arc, bool hyp);
    void SetFunctionCaptions(int mode);
    void AppendToTarget(char ch);
    void AppendExponent(const std::string& s);

    // ------------------------------------------------------------ handlers
    void FormCreate();
    void Close1Click();
    void N1Click();
    void N2Click();
    void N3Click();

    void Button1Click();   // Round
    void Button2Click();   // Int
    void Button3Click();   // AC
    void Button4Click();   // Frac
    void Button5Click();   // swap Re and Im
    void Button6Click();   // copy polar fields up
    void Button7Click();   // copy Cartesian fields down
    void Button8Click();   // sin
    void Button9Click();   // cos
    void Button10Click();  // tan
    void Button11Click();  // polar to Cartesian
    void Button12Click();  // Cartesian to polar
    void Button13Click();  // keypad 1
    void Button14Click();  // ln
    void Button15Click();  // exp
    void Button16Click();  // sqrt
    void Button17Click();  // z^2
    void Button18Click();  // 1/z
    void Button19Click();  // -z
    void Button20Click();  // +
    void Button21Click();  // =
    void Button22Click();  // -
    void Button23Click();  // x
    void Button24Click();  // /
    void Button25Click();  // CE
    void Button26Click();  // z^w
    void Button27Click();  // abs
    void Button28Click();  // arg
    void Button29Click();  // z*
    void Button30Click();  // Re
    void Button31Click();  // Im
    void Button32Click();  // M+
    void Button33Click();  // MR
    void Button34Click();  // MC
    void Button35Click();  // z-->M
    void Button36Click();  // keypad 2
    void Button37Click();  // hide the keypad
    void Button38Click();  // keypad 3
    void Button39Click();  // keypad 4
    void Button40Click();  // keypad 5
    void Button41Click();  // keypad 6
    void Button42Click();  // keypad 7
    void Button43Click();  // keypad 8
    void Button44Click();  // keypad 9
    void Button45Click();  // keypad 0
    void Button46Click();  // keypad comma
    void Button47Click();  // keypad minus
    void Button48Click();  // keypad erase
    void Button49Click();  // keypad E
    void Button50Click();  // keypad E-

    void CheckBox1Click();
    void CheckBox2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();

    void Edit1KeyPress(TKey& key);
    void Edit2KeyPress(TKey& key);
    void Edit3KeyPress(TKey& key);
    void Edit4KeyPress(TKey& key);
    void SpinEdit1KeyPress(TKey& key);

    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();

    // Dispatch by identity, for the views and the scenario runner.
    void Click(ControlId control);
    void KeyPress(ControlId field, TKey& key);
    void Change(ControlId field);

    TView& View() { return view_; }
    TForm2& Setup() { return setup_; }
    TForm3& Plane() { return plane_; }

private:
    void FilterNumberKey(ControlId field, TKey& key, bool minusNegates);
    void CartesianChange(ControlId field);
    void PolarChange(ControlId field);
    void Negate(ControlId field);
    void FunctionKey(void (*routine)(TComplex&));
    void TrappedFunctionKey(void (*routine)(TComplex&), bool clearAll);
    void UpdateMemoryKey(Extended sum);
    Extended SumOfModuli() const;
    void ShowAngle(ControlId field, const TComplex& z);

    TView& view_;
    TForm2& setup_;
    TForm3& plane_;
    std::array<TTextBox, 4> fields_{};  // Edit1..Edit4
    TTextBox selector_{};               // SpinEdit1
    int selectorMin_ = 0;
    int selectorMax_ = 0;
    std::array<TControlState, ControlCount> states_{};
    int clientWidth_ = 562;
    ControlId focus_ = ControlId::Edit2;
    bool closed_ = false;
};

// Reads a spin box's text as a whole number (an optional sign and digits, as
// "05" or "-3"); false when the text is not one.
bool ReadWholeNumber(const std::string& text, long long& value);

}  // namespace Calc
