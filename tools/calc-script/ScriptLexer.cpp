/*
 * Cuts a script line into tokens in one scan from left to right, and a UTF-8 text into characters.
 * Each token records whether it was quoted, which the interpreter uses to tell words from text.
 * Both functions work on bytes and keep nothing between calls.
 */
#include "ScriptLexer.h"

namespace CalcScript {

bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    token.text += d;
                    continue;
                }
                // A backslash at the very end leaves closed false, so the line is reported as an
                // unclosed string.
                if (i >= line.size()) break;
                switch (line[i++]) {
                    case 'b': token.text += '\b'; break;
                    case 'r': token.text += '\r'; break;
                    case '\\': token.text += '\\'; break;
                    case '"': token.text += '"'; break;
                    default: error = "unknown escape in a string"; return false;
                }
            }
            if (!closed) {
                error = "string not closed";
                return false;
            }
            tokens.push_back(token);
        } else {
            // A quote also ends a bare word, so ab"c" gives two tokens.
            Token token;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"' && line[i] != '#' &&
                   line[i] != '\r')
                token.text += line[i++];
            tokens.push_back(token);
        }
    }
    return true;
}

std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        // Starting at one guarantees progress; bytes of the form 10xxxxxx then join the character,
        // so C3 A9 comes out as one string of two bytes.
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0U) == 0x80U) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace CalcScript
