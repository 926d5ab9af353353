// The number fields' undo history on its own: what joins a step, what ends the
// history, and its bound.
#include <gtest/gtest.h>

#include <string>

#include "ui/EditHistory.h"

namespace {

using Ui::TEditHistory;
using Ui::TFieldSnapshot;

// Drives TEditHistory without a widget. Edited receives the text and caret as they were before a
// change, with true for a typed character and false for another command; Undo receives the present
// text, which a later Redo gives back. UndoText wraps one Undo and yields the restored text or
// "(none)", so a test reads the steps off one by one.
std::string UndoText(TEditHistory& history, const std::string& now) {
    TFieldSnapshot restore;
    if (!history.Undo({now, 0}, restore)) return "(none)";
    return restore.text;
}

TEST(EditHistory, TypingInARowIsOneStepACaretMoveStartsAnother) {
    TEditHistory history;
    history.Edited({"7", 1}, true);   // 8
    history.Edited({"78", 2}, true);  // 9
    history.CaretMoved();
    // The caret move before this keeps the 1 out of the step that 8 and 9 share: the first undo
    // gives "789", the second goes straight to "7".
    history.Edited({"789", 0}, true);  // 1 at the start
    EXPECT_EQ(UndoText(history, "1789"), "789");
    EXPECT_EQ(UndoText(history, "789"), "7");
    EXPECT_EQ(UndoText(history, "7"), "(none)");
}

TEST(EditHistory, ACommandBetweenTypedCharactersSplitsThem) {
    TEditHistory history;
    history.Edited({"1", 1}, true);
    history.Edited({"12", 2}, false);  // a paste
    history.Edited({"5", 1}, true);
    EXPECT_EQ(UndoText(history, "56"), "5");
    EXPECT_EQ(UndoText(history, "5"), "12");
    EXPECT_EQ(UndoText(history, "12"), "1");
}

TEST(EditHistory, RedoGoesUntilTheNextEdit) {
    TEditHistory history;
    history.Edited({"1", 1}, false);
    EXPECT_EQ(UndoText(history, "2"), "1");
    TFieldSnapshot restore;
    ASSERT_TRUE(history.CanRedo());
    ASSERT_TRUE(history.Redo({"1", 1}, restore));
    EXPECT_EQ(restore.text, "2");
    EXPECT_EQ(UndoText(history, "2"), "1");
    history.Edited({"1", 1}, false);
    EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, AProgramWriteEndsIt) {
    TEditHistory history;
    history.Edited({"1", 1}, false);
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, KeepsTheNewestStepsOnly) {
    TEditHistory history;
    const int edits = static_cast<int>(TEditHistory::MaxSteps) + 50;
    for (int i = 0; i < edits; ++i) history.Edited({std::to_string(i), 0}, false);
    // With N for MaxSteps, the texts 0 to N+49 go in and the undos give N+49 down to 50; the
    // oldest fifty are gone, hence "(none)" afterwards.
    for (int i = edits - 1; i >= edits - static_cast<int>(TEditHistory::MaxSteps); --i)
        ASSERT_EQ(UndoText(history, "x"), std::to_string(i));
    EXPECT_EQ(UndoText(history, "x"), "(none)");
}

}  // namespace
