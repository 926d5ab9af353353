// The undo and redo history of a number field. The calculator writes every text,
// so the line edit's own history (cleared by each write) cannot serve: the field
// keeps the texts its user's edits replaced, and an undo or redo is one more edit
// that reaches the calculator as a text change.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Ui {

struct TFieldSnapshot {
    std::string text;
    int caret = 0;
};

class TEditHistory {
public:
    static constexpr std::size_t MaxSteps = 100;

    // The user changed the text from `before`. Characters typed in a row, with no
    // caret move or other edit between them, are undone together.
    void Edited(const TFieldSnapshot& before, bool typed) {
        if (!(typed && typing_) || undo_.empty()) undo_.push_back(before);
        // The oldest steps go first; a field's history stays small however long it is used.
        if (undo_.size() > MaxSteps) undo_.erase(undo_.begin());
        redo_.clear();
        typing_ = typed;
    }
    // The caret moved: the next typed character starts a new step.
    void CaretMoved() { typing_ = false; }
    // The program wrote the text, which ends the history as a line edit's setText does.
    void Clear() {
        undo_.clear();
        redo_.clear();
        typing_ = false;
    }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The text to restore, `now` kept for the opposite command; false when there is none.
    bool Undo(const TFieldSnapshot& now, TFieldSnapshot& restore) { return Step(undo_, redo_, now, restore); }
    bool Redo(const TFieldSnapshot& now, TFieldSnapshot& restore) { return Step(redo_, undo_, now, restore); }

private:
    bool Step(std::vector<TFieldSnapshot>& from, std::vector<TFieldSnapshot>& to, const TFieldSnapshot& now,
              TFieldSnapshot& restore) {
        typing_ = false;
        if (from.empty()) return false;
        restore = from.back();
        from.pop_back();
        to.push_back(now);
        return true;
    }

    std::vector<TFieldSnapshot> undo_, redo_;
    bool typing_ = false;
};

}  // namespace Ui
