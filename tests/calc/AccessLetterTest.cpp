// An access letter presses its control as the user's window toolkit would: a push
// button is clicked with the focus left where it was, a check box or radio button
// takes the focus, a menu item runs, and a disabled control ignores its letter.
#include <string>

#include <gtest/gtest.h>

#include "calc/Calculator.h"
#include "calc/HeadlessView.h"

namespace {

using Calc::ControlId;

class AccessLetter : public ::testing::Test {
protected:
    AccessLetter() { view.Attach(calc); }
    Calc::THeadlessView view;
    Calc::TCalculator calc{view};
};

TEST_F(AccessLetter, PushButtonIsClickedAndTheFocusStays) {
    calc.Type(ControlId::Edit2, "3");
    calc.MoveFocusTo(ControlId::Edit3);
    calc.PressAccessLetter(ControlId::Button17);  // "&z^2"
    EXPECT_EQ(calc.Form1.Text(ControlId::Edit2), "9");
    EXPECT_EQ(calc.Focus(), ControlId::Edit3);
    // A click moves the focus to the key instead.
    calc.Click(ControlId::Button17);
    EXPECT_EQ(calc.Form1.Text(ControlId::Edit2), "81");
    EXPECT_EQ(calc.Focus(), ControlId::Button17);
}

TEST_F(AccessLetter, KeyOfTheHiddenKeypadAnswersIt) {
    ASSERT_FALSE(calc.Form1.KeypadShown());
    EXPECT_FALSE(calc.ClickRefusal(ControlId::Button38).empty());
    calc.MoveFocusTo(ControlId::Edit4);
    calc.PressAccessLetter(ControlId::Button38);  // "&3", into the target field Re
    EXPECT_EQ(calc.Form1.Text(ControlId::Edit2), "3");
    EXPECT_EQ(calc.Focus(), ControlId::Edit4);
}

TEST_F(AccessLetter, DisabledKeyIgnoresIt) {
    ASSERT_FALSE(calc.Form1.State(ControlId::Button14).enabled);  // "&ln" of 0
    calc.PressAccessLetter(ControlId::Button14);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_FALSE(calc.Form1.FExactShown);
    EXPECT_EQ(calc.Focus(), ControlId::Edit2);
}

TEST_F(AccessLetter, CheckBoxAndRadioButtonTakeTheFocus) {
    calc.PressAccessLetter(ControlId::CheckBox1);
    EXPECT_TRUE(calc.Form1.State(ControlId::CheckBox1).checked);
    EXPECT_EQ(calc.Focus(), ControlId::CheckBox1);
    calc.PressAccessLetter(ControlId::RadioButton2);
    EXPECT_TRUE(calc.Form1.State(ControlId::RadioButton2).checked);
    EXPECT_EQ(calc.Focus(), ControlId::RadioButton2);
}

TEST_F(AccessLetter, MenuItemRuns) {
    calc.MoveFocusTo(ControlId::Edit3);
    calc.PressAccessLetter(ControlId::N1);  // "&Клавиатура"
    EXPECT_EQ(calc.Form1.ClientWidth(), 565);
    EXPECT_EQ(calc.Focus(), ControlId::Edit3);
    calc.PressAccessLetter(ControlId::N3);  // "&Выход"
    EXPECT_TRUE(view.closed);
}

}  // namespace
