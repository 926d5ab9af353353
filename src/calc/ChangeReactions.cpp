// How each number field reacts to a change of its text.
//
// A reaction that takes a character off its own field's text would run itself
// again, nested, once per character; a pasted text of thousands of characters
// would nest as deep. Those repairs are run here as loops instead, with the same
// steps and messages in the same order as the nested runs would give.
#include "calc/Calc.h"
#include "calc/FaultTrap.h"
#include "calc/NumberText.h"

namespace Calc {

using namespace ComplexMath;

namespace {

bool CommaBehindExponent(const std::string& text) {
    const std::size_t mark = text.find('E');
    if (mark == std::string::npos) return false;
    const std::size_t comma = text.find(',');
    return comma != std::string::npos && comma > mark;
}

}  // namespace

void TForm1::CartesianChange(ControlId field) {
    // Runs that took a comma off behind the exponent and have yet to do their
    // reading: in the nested form they resume after the inner runs end.
    long waiting = 0;
    bool fromStart = true;
    for (;;) {
        bool restarted = false;
        EntryPoint([&] {
            if (fromStart) {
                while (CommaBehindExponent(Text(field)) && ReplaceFieldText(field, WithoutLastCharacter(Text(field))))
                    ++waiting;
            }
            TComplex z{0, 0};
            if (!Trapped([&] { ReadOperand(z); })) {
                ShowTooLarge();
                // A lone "0" cannot be repaired by taking characters off: the text
                // that fails is the other field's, so the chain ends here.
                if (Text(field) == "0") return;
                restarted = ReplaceFieldText(field, WithoutLastCharacter(Text(field)));
                return;
            }
            const bool zero = CIsZero(z);
            SetEnabled(ControlId::Button14, !zero);
            SetEnabled(ControlId::Button18, !zero);
        });
        if (restarted) {
            fromStart = true;
        } else if (waiting > 0) {
            --waiting;
            fromStart = false;
        } else {
            return;
        }
    }
}

void TForm1::PolarChange(ControlId field) {
    for (;;) {
        bool restarted = false;
        EntryPoint([&] {
            NormalizeFields();
            if (!Trapped([&] { (void)TextToNumber(Text(field)); })) {
                ShowTooLarge();
                if (Text(field) == "0") return;
                restarted = ReplaceFieldText(field, WithoutLastCharacter(Text(field)));
                return;
            }
            if (CommaBehindExponent(Text(field)))
                restarted = ReplaceFieldText(field, WithoutLastCharacter(Text(field)));
        });
        if (!restarted) return;
    }
}

void TForm1::Edit1Change() { PolarChange(ControlId::Edit1); }
void TForm1::Edit2Change() { CartesianChange(ControlId::Edit2); }
void TForm1::Edit3Change() { CartesianChange(ControlId::Edit3); }
void TForm1::Edit4Change() { PolarChange(ControlId::Edit4); }

}  // namespace Calc
