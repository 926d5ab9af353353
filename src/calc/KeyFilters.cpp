// The keystroke filters of the four number fields.
#include "calc/Calc.h"
#include "calc/NumberText.h"

namespace Calc {

namespace {
bool IsDigitKey(TKey key) { return key >= '0' && key <= '9'; }
}  // namespace

// The minus as a command: the whole value negated and written back at 15 digits.
void TForm1::Negate(ControlId field) {
    const Extended value = ComplexMath::Mul(TextToNumber(Text(field)), -1);
    SetFieldText(field, NumberToText(value, 15));
}

void TForm1::FilterNumberKey(ControlId field, TKey& key, bool minusNegates) {
    NormalizeFields();

    // A minus right behind the exponent mark is the exponent's sign.
    if (key == '-') {
        const std::size_t mark = Text(field).find('E');
        if (mark != std::string::npos && mark + 1 == Text(field).size()) return;
    }

    if (minusNegates && key == '-') {
        key = 0;
        Negate(field);
    }

    if (key == ',' && Text(field).find(',') != std::string::npos) key = 0;

    if (key == 'E' && Text(field).find('E') == std::string::npos) return;

    if (key != KeyBackspace && key != ',' && !IsDigitKey(key)) key = 0;

    // A digit typed on a lone zero replaces it, wherever the caret stands.
    if (Text(field) == "0" && IsDigitKey(key)) {
        SetFieldText(field, std::string(1, static_cast<char>(key)));
        key = 0;
    }

    FExactShown = false;
}

void TForm1::Edit1KeyPress(TKey& key) { FilterNumberKey(ControlId::Edit1, key, false); }
void TForm1::Edit2KeyPress(TKey& key) { FilterNumberKey(ControlId::Edit2, key, true); }
void TForm1::Edit3KeyPress(TKey& key) { FilterNumberKey(ControlId::Edit3, key, true); }
void TForm1::Edit4KeyPress(TKey& key) { FilterNumberKey(ControlId::Edit4, key, true); }

}  // namespace Calc
