// Dispatch of control events to TForm1's handlers by the control's identity. Each
// handler runs as its own entry point, as the window toolkit dispatches events.
#include <array>

#include "calc/Calc.h"

namespace Calc {

namespace {

using Handler = void (TForm1::*)();

// Pairs a control with the member function that answers its click. The search goes by identity, so
// unlike the control table the rows may stand in any order, but a control needs a row here before
// a click on it does anything.
struct ClickRow {
    ControlId control;
    Handler handler;
};

// clang-format off
constexpr ClickRow ClickHandlers[] = {
    {ControlId::Button1, &TForm1::Button1Click},   {ControlId::Button2, &TForm1::Button2Click},
    {ControlId::Button3, &TForm1::Button3Click},   {ControlId::Button4, &TForm1::Button4Click},
    {ControlId::Button5, &TForm1::Button5Click},   {ControlId::Button6, &TForm1::Button6Click},
    {ControlId::Button7, &TForm1::Button7Click},   {ControlId::Button8, &TForm1::Button8Click},
    {ControlId::Button9, &TForm1::Button9Click},   {ControlId::Button10, &TForm1::Button10Click},
    {ControlId::Button11, &TForm1::Button11Click}, {ControlId::Button12, &TForm1::Button12Click},
    {ControlId::Button13, &TForm1::Button13Click}, {ControlId::Button14, &TForm1::Button14Click},
    {ControlId::Button15, &TForm1::Button15Click}, {ControlId::Button16, &TForm1::Button16Click},
    {ControlId::Button17, &TForm1::Button17Click}, {ControlId::Button18, &TForm1::Button18Click},
    {ControlId::Button19, &TForm1::Button19Click}, {ControlId::Button20, &TForm1::Button20Click},
    {ControlId::Button21, &TForm1::Button21Click}, {ControlId::Button22, &TForm1::Button22Click},
    {ControlId::Button23, &TForm1::Button23Click}, {ControlId::Button24, &TForm1::Button24Click},
    {ControlId::Button25, &TForm1::Button25Click}, {ControlId::Button26, &TForm1::Button26Click},
    {ControlId::Button27, &TForm1::Button27Click}, {ControlId::Button28, &TForm1::Button28Click},
    {ControlId::Button29, &TForm1::Button29Click}, {ControlId::Button30, &TForm1::Button30Click},
    {ControlId::Button31, &TForm1::Button31Click}, {ControlId::Button32, &TForm1::Button32Click},
    {ControlId::Button33, &TForm1::Button33Click}, {ControlId::Button34, &TForm1::Button34Click},
    {ControlId::Button35, &TForm1::Button35Click}, {ControlId::Button36, &TForm1::Button36Click},
    {ControlId::Button37, &TForm1::Button37Click}, {ControlId::Button38, &TForm1::Button38Click},
    {ControlId::Button39, &TForm1::Button39Click}, {ControlId::Button40, &TForm1::Button40Click},
    {ControlId::Button41, &TForm1::Button41Click}, {ControlId::Button42, &TForm1::Button42Click},
    {ControlId::Button43, &TForm1::Button43Click}, {ControlId::Button44, &TForm1::Button44Click},
    {ControlId::Button45, &TForm1::Button45Click}, {ControlId::Button46, &TForm1::Button46Click},
    {ControlId::Button47, &TForm1::Button47Click}, {ControlId::Button48, &TForm1::Button48Click},
    {ControlId::Button49, &TForm1::Button49Click}, {ControlId::Button50, &TForm1::Button50Click},
    {ControlId::CheckBox1, &TForm1::CheckBox1Click}, {ControlId::CheckBox2, &TForm1::CheckBox2Click},
    {ControlId::RadioButton1, &TForm1::RadioButton1Click}, {ControlId::RadioButton2, &TForm1::RadioButton2Click},
    {ControlId::RadioButton3, &TForm1::RadioButton3Click}, {ControlId::RadioButton4, &TForm1::RadioButton4Click},
    {ControlId::RadioButton5, &TForm1::RadioButton5Click}, {ControlId::RadioButton6, &TForm1::RadioButton6Click},
    {ControlId::Close1, &TForm1::Close1Click}, {ControlId::N1, &TForm1::N1Click},
    {ControlId::N2, &TForm1::N2Click}, {ControlId::N3, &TForm1::N3Click},
};
// clang-format on

Handler ClickHandler(ControlId control) {
    // A linear search; the first matching row wins, so a second row for the same control would
    // never be reached.
    for (const ClickRow& row : ClickHandlers)
        if (row.control == control) return row.handler;
    // Number fields, the spin boxes, the windows themselves and the controls of the dialog and the
    // plane window have no row, and end here.
    return nullptr;
}

}  // namespace

// Runs the handler whether or not the control is enabled or visible; a caller that cares about
// this must ask first.
void TForm1::Click(ControlId control) {
    // The lookup comes before the entry point, so a control without a handler opens none and the
    // call has no effect.
    const Handler handler = ClickHandler(control);
    // The handler is a pointer to a member function, so it has to be bound to this form with ->*
    // to be called.
    if (handler != nullptr) EntryPoint([&] { (this->*handler)(); });
}

// The key goes on by reference, so whatever a filter does to it is seen by the caller, which must
// look at the key again afterwards.
void TForm1::KeyPress(ControlId field, TKey& key) {
    switch (field) {
        case ControlId::Edit1: Edit1KeyPress(key); break;
        case ControlId::Edit2: Edit2KeyPress(key); break;
        case ControlId::Edit3: Edit3KeyPress(key); break;
        case ControlId::Edit4: Edit4KeyPress(key); break;
        // Only the main window's spin box is filtered here; SetupSpinEdit1 falls to the default
        // and its key stays as it came.
        case ControlId::SpinEdit1: SpinEdit1KeyPress(key); break;
        default: break;
    }
}

// Opens no entry point itself, unlike Click: the reactions open one for each pass of their repair
// loops, and wrapping them here would nest those passes in an outer one.
void TForm1::Change(ControlId field) {
    switch (field) {
        case ControlId::Edit1: Edit1Change(); break;
        case ControlId::Edit2: Edit2Change(); break;
        case ControlId::Edit3: Edit3Change(); break;
        case ControlId::Edit4: Edit4Change(); break;
        // A change of a spin box's text ends here without a reaction, even for SpinEdit1, whose
        // keys are filtered above.
        default: break;
    }
}

}  // namespace Calc
