// The two-operand keys and "=".
#include "calc/Calc.h"
#include "calc/FaultTrap.h"

namespace Calc {

using namespace ComplexMath;

void TForm1::SelectOperation(int n) {
    // For n in 1..10 one flag is set and the other nine are cleared, so choosing another operation
    // replaces the pending one.
    for (int i = 1; i <= 10; ++i) FPendingOp[static_cast<std::size_t>(i)] = i == n;
}

void TForm1::BeginOperation(int n) {
    // The choice is made before the fields are read, so it stands even when the reading fails.
    SelectOperation(n);
    // Read whole before storing: a text that fails to read leaves the operand as it was.
    TComplex z = FOperandA;
    ReadOperand(z);
    FOperandA = z;
    ClearEntry();
}

void TForm1::Button20Click() { BeginOperation(1); }
void TForm1::Button22Click() { BeginOperation(2); }
void TForm1::Button23Click() { BeginOperation(3); }
void TForm1::Button24Click() { BeginOperation(4); }
void TForm1::Button26Click() { BeginOperation(5); }

void TForm1::Button21Click() {
    TComplex b = FOperandB;
    ReadOperand(b);
    FOperandB = b;

    const int op = PendingOperation();
    if (op == 0) return;

    bool computed = true;
    switch (op) {
        case 1: computed = Trapped([&] { CAdd(FOperandA, FOperandB); }); break;
        case 2: computed = Trapped([&] { CSub(FOperandA, FOperandB); }); break;
        case 3: computed = Trapped([&] { CMul(FOperandA, FOperandB); }); break;
        case 4:
            if (CIsZero(FOperandB)) {
                view_.ShowMessage("Деление на ноль");
                return;
            }
            computed = Trapped([&] { CDiv(FOperandA, FOperandB); });
            break;
        case 5:
            if (CIsZero(FOperandA) && CIsZero(FOperandB)) {
                view_.ShowMessage("Неопределенность 0^0");
                return;
            }
            // 0 to a power with a positive real part is 0; to any other it has no
            // value (0^-1 is 1/0), which the routine reports as a fault.
            if (CIsZero(FOperandA) && FOperandB.Re > 0) {
                FOperandA = {0, 0};
            } else {
                computed = Trapped([&] { CPower(FOperandA, FOperandB); });
            }
            break;
        default: return;  // flags 6..10 are never set
    }
    if (!computed) {
        ShowTooLarge();
        ClearEntry();
        return;
    }
    ShowResult(FOperandA, 15, 3);
}

}  // namespace Calc
