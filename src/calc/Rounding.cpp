// "Round", "I&nt" and "&Frac".
#include "calc/Calc.h"
#include "calc/Setup.h"

namespace Calc {

using namespace ComplexMath;

void TForm1::Button1Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    ShowResult(z, setup_.Value(), 3);
    FExactShown = false;
    // Parsing the texts just written makes the shown, rounded value the number.
    ReadOperand(FRegisters[0]);
}

void TForm1::Button2Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    z.Re = Int(z.Re);
    z.Im = Int(z.Im);
    ShowResult(z, 15, 3);
}

void TForm1::Button4Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    z.Re = Frac(z.Re);
    z.Im = Frac(z.Im);
    ShowResult(z, 15, 3);
}

}  // namespace Calc
