// Splits one line of a scenario script into words and quoted strings.
#pragma once

#include <string>
#include <vector>

namespace CalcScript {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits `line` at blanks; "#" outside a string starts a comment. Strings are in
// double quotes with the escapes \b, \r, \\ and \". Returns false with `error`
// set when a string is not closed or an escape is unknown.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error);

// The characters of a UTF-8 text, each as its own UTF-8 string.
std::vector<std::string> Characters(const std::string& text);

}  // namespace CalcScript
