// A single-line text with a caret and a selection, counted in characters of its
// UTF-8 text. It is the state behind a number field or a spin box; the calculator
// decides when a change of it runs a reaction.
#pragma once

#include <string>

namespace Calc {

class TTextBox {
public:
    const std::string& Text() const { return text_; }
    int Length() const;  // in characters
    int Caret() const { return caret_; }
    int SelectionStart() const { return selStart_; }
    int SelectionLength() const { return selLength_; }

    // The program writes the whole text: the caret goes to its end, nothing selected.
    void Assign(const std::string& text);
    // Caret before character n, nothing selected (clamped to the text).
    void SetCaret(int n);
    // Characters from..to-1 selected, the caret at `to`.
    void Select(int from, int to);
    // Inserts one character (UTF-8) at the caret, replacing the selection.
    void Insert(const std::string& character);
    // The same, unless the text would then be longer than `limit` characters;
    // false when it was refused.
    bool InsertWithin(const std::string& character, int limit);
    // A paste into a box of at most `limit` characters, as a length-limited line
    // edit takes it: the selection goes, then as many leading characters of `text`
    // as there is room for (none when the rest is that long already).
    void InsertUpTo(const std::string& text, int limit);
    // Backspace: removes the selection, or the character before the caret.
    void Backspace();

private:
    std::string text_;
    int caret_ = 0;
    int selStart_ = 0;
    int selLength_ = 0;
};

// Helpers on UTF-8 texts shared by the calculator.
int CharacterCount(const std::string& text);
std::size_t ByteOffset(const std::string& text, int characters);
// The text without its last character (an empty text stays empty).
std::string WithoutLastCharacter(const std::string& text);

}  // namespace Calc
