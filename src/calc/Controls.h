// The identities of every control of the three windows, with the name each one
// has in the calculator (and as a widget's object name), and its state at start.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Calc {

// clang-format off
enum class ControlId : int {
    // Number fields.
    Edit1, Edit2, Edit3, Edit4,
    // Push buttons Button1 .. Button50, in order.
    Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9, Button10,
    Button11, Button12, Button13, Button14, Button15, Button16, Button17, Button18, Button19, Button20,
    Button21, Button22, Button23, Button24, Button25, Button26, Button27, Button28, Button29, Button30,
    Button31, Button32, Button33, Button34, Button35, Button36, Button37, Button38, Button39, Button40,
    Button41, Button42, Button43, Button44, Button45, Button46, Button47, Button48, Button49, Button50,
    CheckBox1, CheckBox2,
    RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6,
    SpinEdit1,
    // Main menu.
    Close1, N1, N2, N3,
    // The precision dialog and the plane window.
    SetupSpinEdit1, SetupButton1, PlaneN1,
    // The windows themselves.
    MainWindow, Setup, Plane,
    Count
};
// clang-format on

inline constexpr int ControlCount = static_cast<int>(ControlId::Count);

enum class ControlKind { Field, Button, CheckBox, RadioButton, SpinBox, MenuItem, Window };

struct ControlInfo {
    ControlId id;
    const char* name;  // "Edit2", "Setup.SpinEdit1", "Plane.N1"
    ControlKind kind;
    const char* caption;  // as created; "&" marks the access letter
    const char* hint;
    bool enabledAtStart;
    bool onKeypad;  // lies in the keypad column, hidden while the window is narrow
};

const ControlInfo& Info(ControlId id);
std::optional<ControlId> ControlByName(std::string_view name);

inline constexpr ControlId ButtonId(int n) {
    return static_cast<ControlId>(static_cast<int>(ControlId::Button1) + n - 1);
}

}  // namespace Calc
