// The caret and selection of a field count characters of its UTF-8 text, not bytes.
#include <string>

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

struct CutPasteCase {
    const char* name;
    const char* before;
    int from, to;  // the selection (the caret at `to`)
    std::string pasted;
    int limit;
    const char* expected;
    int caret;
};

// A paste goes in as a length-limited line edit takes it: the selection goes,
// then only as many characters as the limit leaves room for.
TEST(TextBox, PasteIsCutAtTheLimitInCharacters) {
    const CutPasteCase cases[] = {
        {"at the caret, the room left", "12345", 5, 5, "678", 7, "1234567", 7},
        {"over the selection, which frees its room first", "12345", 1, 4, "abcdef", 5, "1abc5", 4},
        {"a backwards selection frees the same room", "12345", 4, 1, "abcdef", 5, "1abc5", 4},
        {"a full box takes nothing, the caret stays", "12345", 2, 2, "9", 5, "12345", 2},
        {"an empty paste removes the selection", "12345", 0, 2, "", 5, "345", 0},
        {"a text longer than the limit loses its selection, gains nothing", "1234567", 0, 1, "99", 5, "234567", 0},
        {"characters, not bytes: two-, three- and four-byte ones", "ж", 1, 1, "ёЖ€\xF0\x9F\x98\x80x", 4, "жёЖ€", 4},
        {"a long paste: only its first characters are used", "0", 1, 1, std::string(1000000, '7'), 3, "077", 3},
    };
    for (const CutPasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTextBox box;
        box.Assign(c.before);
        box.Select(c.from, c.to);
        box.InsertUpTo(c.pasted, c.limit);
        EXPECT_EQ(box.Text(), c.expected);
        EXPECT_EQ(box.Caret(), c.caret);
        EXPECT_EQ(box.SelectionLength(), 0);
    }
}

}  // namespace
