// The precision dialog TForm2 "Установки": the rounding precision and its filters.
#pragma once

#include "calc/Calc.h"
#include "calc/TextBox.h"
#include "calc/View.h"

namespace Calc {

class TForm2 {
public:
    explicit TForm2(TView& view);

    static constexpr int MinValue = 0;
    static constexpr int MaxValue = 15;
    static constexpr int MaxLength = 2;  // characters the spin edit takes from the user

    const TTextBox& SpinEdit1() const { return spin_; }
    bool Visible() const { return visible_; }
    ControlId Focus() const { return focus_; }

    // The rounding precision as "Round" reads it: the spin edit's text as a whole
    // number, or the minimum when it is not one.
    int Value() const;

    // Opens the dialog modally, the spin edit focused.
    void ShowModal();
    // The Ok key: closes the dialog. Its close box and Esc close it through here too.
    void Button1Click();
    // However the dialog closes, its spin edit is left as "Ok" leaves it: a value
    // outside 0..15 goes to the nearer limit before the dialog hides.
    void Close();

    // The spin control's own filter, before the program's: digits, signs, the
    // decimal separator and control characters other than Enter pass.
    static bool SpinControlAccepts(TKey key);
    void SpinEdit1KeyPress(TKey& key);
    // A key that reached the text, inserted at the caret in place of the selection
    // (2 characters at most), or Backspace.
    void InsertIntoSpin(TKey key);
    void SetSpinCaret(int position);
    void SelectSpin(int from, int to);
    // A paste over the characters from..to-1, cut at 2 characters in all.
    void PasteIntoSpin(int from, int to, const std::string& text);
    void SetSpinValue(int value);  // the arrows: stay within 0..15
    void SetSpinText(const std::string& text);
    void SetFocus(ControlId control);  // leaving the spin edit brings it into range
    void LeaveSpin();                  // a value outside 0..15 goes to the nearer limit

private:
    TView& view_;
    TTextBox spin_{};
    bool visible_ = false;
    ControlId focus_ = ControlId::SetupSpinEdit1;
};

}  // namespace Calc
