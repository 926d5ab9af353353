// The caret and selection of a field count characters of its UTF-8 text, not bytes.
#include <gtest/gtest.h>

#include "calc/TextBox.h"

namespace {

using Calc::TTextBox;

TEST(TextBox, InsertsAtTheCaretReplacingTheSelection) {
    TTextBox box;
    box.Assign("12345");
    EXPECT_EQ(box.Caret(), 5);
    box.Select(1, 3);
    box.Insert("9");
    EXPECT_EQ(box.Text(), "1945");
    EXPECT_EQ(box.Caret(), 2);
    box.SetCaret(0);
    box.Insert("-");
    EXPECT_EQ(box.Text(), "-1945");
    // A selection made backwards replaces the same characters.
    box.Select(3, 1);
    EXPECT_EQ(box.Caret(), 1);
    box.Insert("");
    EXPECT_EQ(box.Text(), "-45");
}

TEST(TextBox, CountsCharactersOfUtf8) {
    TTextBox box;
    box.Assign("жЖ1");  // two two-byte letters and a digit
    EXPECT_EQ(box.Length(), 3);
    box.SetCaret(1);
    box.Insert("ё");
    EXPECT_EQ(box.Text(), "жёЖ1");
    box.Backspace();
    EXPECT_EQ(box.Text(), "жЖ1");
    box.SetCaret(2);
    box.Backspace();
    EXPECT_EQ(box.Text(), "ж1");
    EXPECT_EQ(Calc::WithoutLastCharacter("1ж"), "1");
    EXPECT_EQ(Calc::WithoutLastCharacter(""), "");
}

TEST(TextBox, BackspaceAtTheStartAndCaretBeyondTheEnd) {
    TTextBox box;
    box.Assign("7");
    box.SetCaret(0);
    box.Backspace();
    EXPECT_EQ(box.Text(), "7");
    box.SetCaret(99);
    EXPECT_EQ(box.Caret(), 1);
    box.Select(-5, 99);
    EXPECT_EQ(box.SelectionStart(), 0);
    EXPECT_EQ(box.SelectionLength(), 1);
    box.Backspace();
    EXPECT_EQ(box.Text(), "");
}

}  // namespace
