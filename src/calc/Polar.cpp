// The polar fields: angle units, the conversions, copy and swap.
#include "calc/Calc.h"
#include "calc/FaultTrap.h"
#include "calc/NumberText.h"

namespace Calc {

using namespace ComplexMath;

void TForm1::RadioButton1Click() {
    // The text as a 64-bit double, then π·t/180 correctly rounded.
    const Extended t = ToDouble(TextToNumber(Text(ControlId::Edit4)));
    SetFieldText(ControlId::Edit4, NumberToText(DegreesToRadians(t), 15));
}

void TForm1::RadioButton2Click() {
    const Extended t = ToDouble(TextToNumber(Text(ControlId::Edit4)));
    SetFieldText(ControlId::Edit4, NumberToText(RadiansToDegrees(t), 15));
}

void TForm1::Button11Click() {
    NormalizeFields();
    Extended r = 0, a = 0;
    if (!Trapped([&] {
            r = TextToNumber(Text(ControlId::Edit1));
            a = TextToNumber(Text(ControlId::Edit4));
        })) {
        ShowTooLarge();
        ClearAll();
        return;
    }
    // Each part |r|·cos a, |r|·sin a rounded once; degrees are reduced exactly, so
    // 2 at 90° is 2i.
    const TComplex z = State(ControlId::RadioButton2).checked ? CPolarDegrees(r, a) : CPolar(r, a);
    ShowResult(z, 15, 3);
}

void TForm1::Button12Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    if (!Trapped([&] { SetFieldText(ControlId::Edit1, NumberToText(CAbs(z), 15)); })) {
        ShowTooLarge();
        ClearEntry();
        return;
    }
    ShowAngle(ControlId::Edit4, z);
}

void TForm1::Button6Click() {
    NormalizeFields();
    TComplex z{0, 0};
    z.Re = TextToNumber(Text(ControlId::Edit1));
    z.Im = TextToNumber(Text(ControlId::Edit4));
    ShowResult(z, 15, 3);
}

void TForm1::Button7Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    SetFieldText(ControlId::Edit1, NumberToText(z.Re, 15));
    SetFieldText(ControlId::Edit4, NumberToText(z.Im, 15));
}

// Swaps the two parts: dividing x + yi by i gives y - xi, whose conjugate is y + xi, so 3 + 4i
// becomes 4 + 3i.
void TForm1::Button5Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    CDivI(z);
    CConj(z);
    ShowResult(z, 15, 3);
}

}  // namespace Calc
