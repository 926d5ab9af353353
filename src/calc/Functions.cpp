// The one-operand function keys and the arc/hyp mode boxes.
#include "calc/Calc.h"
#include "calc/FaultTrap.h"
#include "calc/NumberText.h"

namespace Calc {

using namespace ComplexMath;

// Nothing is trapped here: a fault from the read or the routine leaves before ShowResult and goes
// to the caller, where EntryPoint, if it wraps the call, reports it.
void TForm1::FunctionKey(void (*routine)(TComplex&)) {
    TComplex z{0, 0};
    ReadOperand(z);
    routine(z);
    ShowResult(z, 15, 3);
}

// The operand is read outside the trap, so only a fault of the routine itself leads to the message
// and the clearing; a fault in reading goes on to the caller. With clearAll the whole state is
// cleared through ClearAll, otherwise through ClearEntry.
void TForm1::TrappedFunctionKey(void (*routine)(TComplex&), bool clearAll) {
    TComplex z{0, 0};
    ReadOperand(z);
    if (!Trapped([&] { routine(z); })) {
        ShowTooLarge();
        if (clearAll) {
            ClearAll();
        } else {
            ClearEntry();
        }
        return;
    }
    ShowResult(z, 15, 3);
}

// The result counts arc as 2 and hyp as 1, so arc with hyp gives 3. The function keys switch on
// this number and the caption table is indexed by it, so all must change together.
int TForm1::ArcHypMode(bool arc, bool hyp) {
    if (arc && hyp) return 3;
    if (arc) return 2;
    if (hyp) return 1;
    return 0;
}

void TForm1::SetFunctionCaptions(int mode) {
    struct Row {
        const char* sinCaption;
        const char* sinHint;
        const char* cosCaption;
        const char* cosHint;
        const char* tanCaption;
        const char* tanHint;
    };
    // Rows stand in ArcHypMode order. The "&" stays before s, c and t in every row, so the access
    // letters are the same in all modes.
    static constexpr Row Rows[] = {
        {"&sin", "Синус", "&cos", "Косинус", "&tan", "Тангенс"},
        {"&sinh", "Гиперболический синус", "&cosh", "Гиперболический косинус", "&tanh", "Гиперболический тангенс"},
        {"a&sin", "Арксинус", "a&cos", "Арккосинус", "a&tan", "Арктангенс"},
        {"a&sinh", "Гиперболический арксинус", "a&cosh", "Гиперболический арккосинус", "a&tanh",
         "Гиперболический арктангенс"},
    };
    if (mode < 0 || mode > 3) return;
    const Row& row = Rows[mode];
    SetCaption(ControlId::Button8, row.sinCaption);
    SetCaption(ControlId::Button9, row.cosCaption);
    SetCaption(ControlId::Button10, row.tanCaption);
    SetHint(ControlId::Button8, row.sinHint);
    SetHint(ControlId::Button9, row.cosHint);
    SetHint(ControlId::Button10, row.tanHint);
}

void TForm1::CheckBox1Click() {
    SetFunctionCaptions(ArcHypMode(State(ControlId::CheckBox1).checked, State(ControlId::CheckBox2).checked));
}

// Either box can share one handler because it reads both ticks afresh.
void TForm1::CheckBox2Click() { CheckBox1Click(); }

void TForm1::Button8Click() {
    switch (ArcHypMode(State(ControlId::CheckBox1).checked, State(ControlId::CheckBox2).checked)) {
        case 3: FunctionKey(CArcSinh); break;
        case 2: FunctionKey(CArcSin); break;
        case 1: TrappedFunctionKey(CSinh, true); break;
        default: FunctionKey(CSin); break;
    }
}

void TForm1::Button9Click() {
    switch (ArcHypMode(State(ControlId::CheckBox1).checked, State(ControlId::CheckBox2).checked)) {
        case 3: FunctionKey(CArcCosh); break;
        case 2: FunctionKey(CArcCos); break;
        case 1: TrappedFunctionKey(CCosh, false); break;
        default: FunctionKey(CCos); break;
    }
}

void TForm1::Button10Click() {
    const int mode = ArcHypMode(State(ControlId::CheckBox1).checked, State(ControlId::CheckBox2).checked);
    // Modes 0 and 1 have no pole test and no trap, so a fault in CTan or CTanh reaches the caller.
    if (mode < 2) {
        FunctionKey(mode == 1 ? CTanh : CTan);
        return;
    }
    TComplex z{0, 0};
    ReadOperand(z);
    // The poles are tested exactly, with no tolerance.
    if (mode == 2 && z.Re == 0 && (z.Im == 1 || z.Im == -1)) {
        // z.Im is exactly 1 or -1 here, so it serves as the sign in front of the bracket: z = -i
        // gives the factor -1.
        view_.ShowMessage("Результат " + NumberToText(z.Im, 15) + "*(Pi/2 + i*бесконечность)");
        ClearEntry();
        return;
    }
    if (mode == 3 && z.Im == 0 && (z.Re == 1 || z.Re == -1)) {
        view_.ShowMessage("Результат " + NumberToText(z.Re, 15) + "*(бесконечность - i*Pi/2)");
        ClearEntry();
        return;
    }
    if (mode == 2) {
        CArcTan(z);
    } else {
        CArcTanh(z);
    }
    ShowResult(z, 15, 3);
}

void TForm1::Button14Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    // CartesianChange disables this key for zero, but RunHandler runs handlers whether enabled or
    // not, so the test is needed here too. The entry is left as it was.
    if (CIsZero(z)) {
        view_.ShowMessage("Логарифм равен минус бесконечности");
        return;
    }
    CLn(z);
    ShowResult(z, 15, 3);
}

void TForm1::Button15Click() { TrappedFunctionKey(CExp, false); }
void TForm1::Button16Click() { FunctionKey(CSqrt); }
void TForm1::Button17Click() { TrappedFunctionKey(CSqr, false); }

void TForm1::Button18Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    if (CIsZero(z)) {
        view_.ShowMessage("Деление на ноль");
        return;
    }
    // The zero test above does not rule out other faults of the inversion, so these are trapped
    // and clear the entry.
    if (!Trapped([&] { CInv(z); })) {
        ShowTooLarge();
        ClearEntry();
        return;
    }
    ShowResult(z, 15, 3);
}

void TForm1::Button19Click() { FunctionKey(CNeg); }
void TForm1::Button29Click() { FunctionKey(CConj); }
void TForm1::Button30Click() {
    // The lambda must stay without captures to convert to the plain function pointer FunctionKey
    // takes.
    FunctionKey([](TComplex& z) { z.Im = 0; });
}
void TForm1::Button31Click() {
    FunctionKey([](TComplex& z) { z.Re = 0; });
}

void TForm1::Button27Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    // Only the modulus is written, so 3+4i puts 5 in Edit1; a text that differs also runs that
    // field's change reaction.
    SetFieldText(ControlId::Edit1, NumberToText(CAbs(z), 15));
}

// The argument of z in the selected angle unit, correctly rounded: in degrees
// straight from z, so arg i is exactly 90.
void TForm1::ShowAngle(ControlId field, const TComplex& z) {
    // With RadioButton1 selected i gives about 1.5708, otherwise 90.
    SetFieldText(field, NumberToText(State(ControlId::RadioButton1).checked ? CArg(z) : CArgDegrees(z), 15));
}

void TForm1::Button28Click() {
    TComplex z{0, 0};
    ReadOperand(z);
    ShowAngle(ControlId::Edit4, z);
}

}  // namespace Calc
