/*
 * Edits UTF-8 text by character positions, while the string itself is indexed in bytes; ByteOffset
 * translates between the two just before each change. Insert is the common path for typing,
 * pasting and deleting a selection, and it leaves the caret behind the new text with nothing
 * selected.
 */
#include "calc/TextBox.h"

#include <algorithm>

namespace Calc {

namespace {
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }
}  // namespace

int CharacterCount(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// Gives the byte where the character with this zero-based index starts: in "é1", index 1 is byte
// 2. An index at or past the end gives the size, so it can serve as an end bound.
std::size_t ByteOffset(const std::string& text, int characters) {
    std::size_t i = 0;
    int seen = 0;
    for (; i < text.size(); ++i) {
        if (StartsCharacter(text[i])) {
            if (seen == characters) return i;
            ++seen;
        }
    }
    return text.size();
}

std::string WithoutLastCharacter(const std::string& text) {
    if (text.empty()) return text;
    std::size_t end = text.size() - 1;
    while (end > 0 && !StartsCharacter(text[end])) --end;
    return text.substr(0, end);
}

int TTextBox::Length() const { return CharacterCount(text_); }

void TTextBox::Assign(const std::string& text) {
    text_ = text;
    caret_ = Length();
    selStart_ = caret_;
    selLength_ = 0;
}

void TTextBox::SetCaret(int n) {
    caret_ = std::clamp(n, 0, Length());
    selStart_ = caret_;
    selLength_ = 0;
}

void TTextBox::Select(int from, int to) {
    const int length = Length();
    from = std::clamp(from, 0, length);
    to = std::clamp(to, 0, length);
    selStart_ = std::min(from, to);
    selLength_ = std::max(from, to) - selStart_;
    // The caret stays at the end the caller named last: Select(3, 1) selects two characters from 1
    // and puts the caret at 1.
    caret_ = to;
}

void TTextBox::Insert(const std::string& character) {
    const std::size_t begin = ByteOffset(text_, selStart_);
    const std::size_t end = ByteOffset(text_, selStart_ + selLength_);
    text_.replace(begin, end - begin, character);
    caret_ = selStart_ + CharacterCount(character);
    selStart_ = caret_;
    selLength_ = 0;
}

bool TTextBox::InsertWithin(const std::string& character, int limit) {
    // Selected characters do not count, since they are about to go: with limit 2, a digit is
    // refused on "15" but accepted when both characters are selected.
    if (Length() - selLength_ + CharacterCount(character) > limit) return false;
    Insert(character);
    return true;
}

void TTextBox::InsertUpTo(const std::string& text, int limit) {
    // With no room left the insertion is empty, yet Insert still removes the selection.
    const int room = std::max(0, limit - (Length() - selLength_));
    // Only the characters that fit are looked at, so a long paste costs no more.
    Insert(text.substr(0, ByteOffset(text, room)));
}

void TTextBox::Backspace() {
    if (selLength_ > 0) {
        Insert(std::string());
        return;
    }
    if (caret_ == 0) return;
    const std::size_t begin = ByteOffset(text_, caret_ - 1);
    const std::size_t end = ByteOffset(text_, caret_);
    text_.erase(begin, end - begin);
    --caret_;
    selStart_ = caret_;
}

}  // namespace Calc
