// The polar fields: angle units, the conversions, copy and swap.
#include "calc/Calc.h"
#include "calc/FaultTrap.h"
#include "calc/NumberText.h"

namespace Calc {

using namespace ComplexMath;

void TForm1::RadioButton1Click() {
    // The text as a 64-bit double, then (PiExt * t) / 180 in extended.
    const Extended t = ToDouble(TextToNumber(Text(ControlId::Edit4)));
    // The conversion applies to whatever number the field holds, whichever unit it was meant in:
    // "180" becomes "3,14159265358979".
    SetFieldText(ControlId::Edit4, NumberToText(Div(Mul(PiExt, t), 180), 15));
}

void TForm1::RadioButton2Click() {
    const Extended t = ToDouble(TextToNumber(Text(ControlId::Edit4)));
    SetFieldText(ControlId::Edit4, NumberToText(Div(Mul(t, 180), PiExt), 15));
}

// Forms |r|·cos a and |r|·sin a with the angle in radians. Only when RadioButton2 is checked is
// the angle taken as degrees: r = 2 and a = 180 then give about -2. A negative r counts by its
// magnitude.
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
    if (State(ControlId::RadioButton2).checked) a = Div(Mul(a, PiExt), 180);
    TComplex z{0, 0};
    z.Re = Mul(Cos(a), Abs(r));
    z.Im = Mul(Sin(a), Abs(r));
    ShowResult(z, 15, 3);
}

void TForm1::Button12Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    // The modulus can exceed the extended range even when both parts fit, hence the trap. The
    // angle is written only after it succeeds; 3 + 4i puts "5" in Edit1.
    if (!Trapped([&] { SetFieldText(ControlId::Edit1, NumberToText(CAbs(z), 15)); })) {
        ShowTooLarge();
        ClearEntry();
        return;
    }
    ShowAngle(ControlId::Edit4, CArg(z));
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
