// The ten memory registers and their selector.
#include "calc/Calc.h"
#include "calc/FaultTrap.h"
#include "calc/NumberText.h"

namespace Calc {

using namespace ComplexMath;

Extended TForm1::SumOfModuli() const {
    Extended sum = 0;
    for (int i = 1; i <= 10; ++i) sum = Add(sum, CAbs(FRegisters[static_cast<std::size_t>(i)]));
    return sum;
}

void TForm1::UpdateMemoryKey(Extended sum) { SetEnabled(ControlId::Button33, sum != 0); }

void TForm1::Button35Click() {
    const auto v = static_cast<std::size_t>(SelectorValue());
    FExactShown = false;
    // Read whole, then store: a text that fails to read leaves the register as it was.
    TComplex z = FRegisters[v];
    ReadOperand(z);
    FRegisters[v] = z;
    Extended sum = 0;
    if (!Trapped([&] { sum = SumOfModuli(); })) {
        ShowTooLarge();
        ClearAll();
        return;
    }
    UpdateMemoryKey(sum);
}

void TForm1::Button32Click() {
    const auto v = static_cast<std::size_t>(SelectorValue());
    const TComplex old = FRegisters[v];
    FExactShown = false;
    TComplex z = old;
    ReadOperand(z);
    // The sum is formed aside, so a fault leaves the register with what it held.
    if (!Trapped([&] { CAdd(z, old); })) {
        ShowTooLarge();
        ClearAll();
        return;
    }
    FRegisters[v] = z;
    UpdateMemoryKey(SumOfModuli());
}

void TForm1::Button33Click() { ShowResult(FRegisters[static_cast<std::size_t>(SelectorValue())], 15, 3); }

void TForm1::Button34Click() {
    for (int i = 1; i <= 10; ++i) FRegisters[static_cast<std::size_t>(i)] = {0, 0};
    SetEnabled(ControlId::Button33, false);
    SetSelectorValue(1);
}

void TForm1::SpinEdit1KeyPress(TKey& key) {
    if (key != KeyBackspace && !(key >= '0' && key <= '9')) key = 0;
    long long value = 0;
    if (!ReadWholeNumber(selector_.Text(), value)) value = selectorMin_;
    if (NumberToText(Extended(value), 15).size() == 1 && key == KeyBackspace) key = 0;
}

}  // namespace Calc
