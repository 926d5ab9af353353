// A paste reaches a number field or spin box at the caret, over the selection, and
// only as far as the control's limit; an edit reported as the text it left is cut
// the same way where it inserted characters.
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "calc/Calculator.h"
#include "calc/HeadlessView.h"

namespace {

using Calc::ControlId;

const std::string TooLarge = "Слишком большой результат";

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The pieces one after the other; built by appending, as GCC 12 at -O3 reports a
// false -Wrestrict on "text" + std::string.
std::string Joined(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const std::string& piece : pieces) out += piece;
    return out;
}

// A headless calculator with one control prepared: its text written whole (never
// cut) and a selection made, the dialog opened first for its spin edit.
class Prepared {
public:
    Prepared(ControlId control, const std::string& text, int from, int to) : control_(control) {
        view_.Attach(calc_);
        if (control == ControlId::SetupSpinEdit1) calc_.Click(ControlId::N2);
        calc_.ReplaceText(control, text);
        calc_.Select(control, from, to);
        view_.messages.clear();
    }
    Calc::TCalculator& Calculator() { return calc_; }
    const Calc::TTextBox& Box() const { return calc_.Box(control_); }
    // The messages shown since the control was prepared, all of them "too large".
    int TooLargeMessages() const {
        for (const Calc::THeadlessMessage& m : view_.messages)
            if (m.fault || m.text != TooLarge) return -1;
        return static_cast<int>(view_.messages.size());
    }

private:
    Calc::THeadlessView view_;
    Calc::TCalculator calc_{view_};
    ControlId control_;
};

struct PasteCase {
    const char* name;
    ControlId control;
    std::string before;
    int from, to;
    std::string pasted;
    std::string expected;
    int messages;
};

TEST(Paste, GoesInAtTheCaretOverTheSelectionUpToTheLimit) {
    const std::string million1(1000000, '1'), millionX(1000000, 'x');
    const PasteCase cases[] = {
        {"a million digits behind the 0: 39 of them go in", ControlId::Edit2, "0", 1, 1, million1,
         Joined({"0", std::string(39, '1')}), 0},
        // "0x...x" of 40 characters down to "0x" fail: one message each.
        {"a million letters behind the 0: 39 go in and come back off", ControlId::Edit2, "0", 1, 1, millionX, "0", 39},
        {"a million letters over the selected 0: 40 messages", ControlId::Edit3, "0", 0, 1, millionX, "0", 40},
        {"in the middle of a polar text", ControlId::Edit1, "12345", 2, 2, std::string(50, '9'),
         Joined({"12", std::string(35, '9'), "345"}), 0},
        {"over a selection, which makes room", ControlId::Edit4, "123456", 1, 5, std::string(50, '7'),
         Joined({"1", std::string(38, '7'), "6"}), 0},
        // Counted in characters, a two-byte letter would give 20 messages.
        {"40 two-byte letters, each read and taken back", ControlId::Edit4, "0", 0, 1, Repeat("ж", 50), "0", 40},
        {"a text the program wrote beyond the limit takes nothing", ControlId::Edit2, std::string(50, '1'), 0, 1, "9",
         std::string(49, '1'), 0},
        {"register selector: 1 and 234 give 12", ControlId::SpinEdit1, "1", 1, 1, "234", "12", 0},
        {"register selector: two characters of four bytes each", ControlId::SpinEdit1, "1", 0, 1, "\xF0\x9F\x98\x80€x",
         "\xF0\x9F\x98\x80€", 0},
        {"precision: 99 over the selected 1 of 15 gives 95", ControlId::SetupSpinEdit1, "15", 0, 1, "99", "95", 0},
        {"precision: nothing goes behind 15", ControlId::SetupSpinEdit1, "15", 2, 2, "3", "15", 0},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepared p(c.control, c.before, c.from, c.to);
        p.Calculator().Paste(c.control, c.pasted);
        EXPECT_EQ(p.Box().Text(), c.expected);
        EXPECT_EQ(p.TooLargeMessages(), c.messages);
    }
}

TEST(Paste, LeavesTheCaretBehindWhatWentIn) {
    Prepared p(ControlId::Edit2, "12345", 1, 3);
    p.Calculator().Paste(ControlId::Edit2, std::string(100, '8'));
    EXPECT_EQ(p.Box().Text(), "1" + std::string(37, '8') + "45");
    EXPECT_EQ(p.Box().Caret(), 38);
    EXPECT_EQ(p.Box().SelectionLength(), 0);
}

TEST(Paste, TheProgramsTextsAreNeverCut) {
    Prepared p(ControlId::Edit3, std::string(60, '2'), 0, 0);
    EXPECT_EQ(p.Box().Length(), 60);
    p.Calculator().ReplaceText(ControlId::Edit3, std::string(70, '3'));
    EXPECT_EQ(p.Box().Text(), std::string(70, '3'));
}

struct EditCase {
    const char* name;
    ControlId control;
    std::string before;
    int from, to;
    std::string after;  // the text the edit left, as a line edit reports it
    std::string expected;
};

TEST(EditText, CutsWhatTheEditInsertedAtTheLimit) {
    const std::string twos(38, '2');
    const EditCase cases[] = {
        {"a paste at the caret", ControlId::Edit2, "12", 1, 1, "1" + std::string(50, '3') + "2",
         "1" + std::string(38, '3') + "2"},
        {"a paste over the whole selected text", ControlId::Edit3, "98", 0, 2, std::string(60, '4'),
         std::string(40, '4')},
        // "21" pasted behind the 1 of 1 and 38 twos: only its "2" fits. Found from the
        // texts' common start and end alone, the edit would seem to put "12" one later
        // and keep its "1".
        {"the selection decides where repeated characters went", ControlId::Edit2, "1" + twos, 1, 1, "121" + twos,
         "12" + twos},
        {"a Delete behind the caret: nothing inserted, nothing cut", ControlId::Edit1, "123", 1, 1, "13", "13"},
        {"a drop away from the caret is cut too", ControlId::Edit4, "12", 2, 2, std::string(50, '9') + "12",
         std::string(38, '9') + "12"},
        {"a changed letter is found whole, not by its shared first byte", ControlId::SpinEdit1, "ж1", 0, 0, "Ж1", "Ж1"},
        {"the dialog's spin edit: a paste behind 1", ControlId::SetupSpinEdit1, "1", 1, 1, "1234", "12"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepared p(c.control, c.before, c.from, c.to);
        p.Calculator().EditText(c.control, c.after);
        EXPECT_EQ(p.Box().Text(), c.expected);
        EXPECT_EQ(p.TooLargeMessages(), 0);
    }
}

}  // namespace
