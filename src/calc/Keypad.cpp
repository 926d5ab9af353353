// The on-screen keypad: showing and hiding it, its target selector and its keys.
#include "calc/Calc.h"

namespace Calc {

void TForm1::N1Click() {
    // The window widens only while it is below 500: from the 410 that Button37Click sets, one
    // click gives 565 and the next changes nothing.
    if (clientWidth_ < 500) SetClientWidth(clientWidth_ + 155);
}

void TForm1::Button37Click() { SetClientWidth(410); }

void TForm1::RadioButton3Click() { SetFocus(ControlId::Edit2); }
void TForm1::RadioButton4Click() { SetFocus(ControlId::Edit3); }
void TForm1::RadioButton5Click() { SetFocus(ControlId::Edit1); }
void TForm1::RadioButton6Click() { SetFocus(ControlId::Edit4); }

void TForm1::AppendToTarget(char ch) {
    FExactShown = false;
    const ControlId target = TargetField();
    // A lone zero is replaced, so 5 typed on "0" gives "5", not "05". The comma replaces it too,
    // and TextToNumber reads the resulting "," as zero.
    if (Text(target) == "0") {
        SetFieldText(target, std::string(1, ch));
    } else {
        SetFieldText(target, Text(target) + ch);
    }
}

void TForm1::AppendExponent(const std::string& s) {
    FExactShown = false;
    const ControlId target = TargetField();
    // A text that already has an exponent mark is left alone. After "2E" the digit keys go on
    // through AppendToTarget, so 3 gives "2E3".
    if (Text(target).find('E') == std::string::npos) SetFieldText(target, Text(target) + s);
}

void TForm1::Button13Click() { AppendToTarget('1'); }
void TForm1::Button36Click() { AppendToTarget('2'); }
void TForm1::Button38Click() { AppendToTarget('3'); }
void TForm1::Button39Click() { AppendToTarget('4'); }
void TForm1::Button40Click() { AppendToTarget('5'); }
void TForm1::Button41Click() { AppendToTarget('6'); }
void TForm1::Button42Click() { AppendToTarget('7'); }
void TForm1::Button43Click() { AppendToTarget('8'); }
void TForm1::Button44Click() { AppendToTarget('9'); }
void TForm1::Button45Click() { AppendToTarget('0'); }

void TForm1::Button46Click() {
    if (Text(TargetField()).find(',') == std::string::npos) AppendToTarget(',');
}

void TForm1::Button47Click() {
    FExactShown = false;
    const ControlId target = TargetField();
    // Edit1 is left out of negation; Button11Click uses only the magnitude of its number anyway.
    if (target != ControlId::Edit1) Negate(target);
}

void TForm1::Button48Click() {
    FExactShown = false;
    const ControlId target = TargetField();
    // Removing the only character leaves an empty text, which a further press keeps as it is.
    SetFieldText(target, WithoutLastCharacter(Text(target)));
}

void TForm1::Button49Click() { AppendExponent("E"); }
void TForm1::Button50Click() { AppendExponent("E-"); }

}  // namespace Calc
