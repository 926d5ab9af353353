/*
 * Holds the fixed description of the controls of the three windows and answers two questions about
 * it: what belongs to a given identity, and which identity has a given name. Both answers come
 * from one constant table whose row number equals the numeric value of ControlId, so the first
 * lookup is plain indexing and the second a scan. The order is checked while compiling, so a
 * misplaced row stops the build instead of giving one control the caption of another. The rows are
 * starting values: captions, hints and enabled states that change while the calculator runs are
 * not written back here.
 */
#include "calc/Controls.h"

#include <array>

namespace Calc {

namespace {

using K = ControlKind;
using C = ControlId;

// A new control needs its row at the same place as its enumerator. Names must stay unique, hence
// the prefixes "Setup." and "Plane.": the main window has a SpinEdit1, a Button1 and an N1 of its
// own. Captions are not unique ("-" is on both Button22 and Button47), so they cannot identify a
// control. Button14, Button18 and Button33 start disabled; CartesianChange enables the first two
// once the operand is nonzero. The digit keys do not follow the button numbers evenly: "1" is
// Button13, "2" is Button36, "3" is Button38 and "0" is Button45.
constexpr std::array<ControlInfo, ControlCount> Table{{
    {C::Edit1, "Edit1", K::Field, "", "Введите модуль", true, false},
    {C::Edit2, "Edit2", K::Field, "", "Введите действительную часть", true, false},
    {C::Edit3, "Edit3", K::Field, "", "Введите мнимую часть", true, false},
    {C::Edit4, "Edit4", K::Field, "", "Введите аргумент", true, false},
    {C::Button1, "Button1", K::Button, "Round", "Округление числа", true, false},
    {C::Button2, "Button2", K::Button, "I&nt", "Целая часть", true, false},
    {C::Button3, "Button3", K::Button, "АС", "Общий сброс", true, false},
    {C::Button4, "Button4", K::Button, "&Frac", "Дробная часть", true, false},
    {C::Button5, "Button5", K::Button, "<>", "Поменять местами Re и Im", true, false},
    {C::Button6, "Button6", K::Button, "Вверх", "Копирование модуля и аргумента в поля ввода Re, Im", true, false},
    {C::Button7, "Button7", K::Button, "Вниз", "Копирование Re, Im в поля ввода модуля и аргумента", true, false},
    {C::Button8, "Button8", K::Button, "&sin", "Синус", true, false},
    {C::Button9, "Button9", K::Button, "&cos", "Косинус", true, false},
    {C::Button10, "Button10", K::Button, "&tan", "Тангенс", true, false},
    {C::Button11, "Button11", K::Button, "Re, Im", "Преобразование модуля и аргумента в Re, Im", true, false},
    {C::Button12, "Button12", K::Button, "abs, arg", "Преобразование Re, Im в модуль и аргумент", true, false},
    {C::Button13, "Button13", K::Button, "&1", "", true, true},
    {C::Button14, "Button14", K::Button, "&ln", "Логарифм натуральный", false, false},
    {C::Button15, "Button15", K::Button, "&exp", "Экспонента", true, false},
    {C::Button16, "Button16", K::Button, "s&qrt", "Корень квадратный", true, false},
    {C::Button17, "Button17", K::Button, "&z^2", "Квадрат", true, false},
    {C::Button18, "Button18", K::Button, "1/z", "Обратная величина", false, false},
    {C::Button19, "Button19", K::Button, "-z", "Умножение на -1", true, false},
    {C::Button20, "Button20", K::Button, "+", "Сложить", true, false},
    {C::Button21, "Button21", K::Button, "=", "Равно", true, false},
    {C::Button22, "Button22", K::Button, "-", "Вычесть", true, false},
    {C::Button23, "Button23", K::Button, "x", "Умножить", true, false},
    {C::Button24, "Button24", K::Button, "/", "Разделить", true, false},
    {C::Button25, "Button25", K::Button, "СЕ", "Сброс значений", true, false},
    {C::Button26, "Button26", K::Button, "z^w", "z в степени w", true, false},
    {C::Button27, "Button27", K::Button, "abs", "Модуль комплексного числа", true, false},
    {C::Button28, "Button28", K::Button, "arg", "Аргумент комплексного числа", true, false},
    {C::Button29, "Button29", K::Button, "z*", "Комплексное сопряжение", true, false},
    {C::Button30, "Button30", K::Button, "&Re", "Действительная часть комплексного числа", true, false},
    {C::Button31, "Button31", K::Button, "&Im", "Мнимая часть комплексного числа", true, false},
    {C::Button32, "Button32", K::Button, "M+", "Добавить Re, Im в регистр памяти", true, false},
    {C::Button33, "Button33", K::Button, "MR", "Вызвать из регистра памяти число в поля Re, Im", false, false},
    {C::Button34, "Button34", K::Button, "MC", "Очистить все регистры памяти", true, false},
    {C::Button35, "Button35", K::Button, "z-->M", "Поместить Re, Im в регистр памяти ", true, false},
    {C::Button36, "Button36", K::Button, "&2", "", true, true},
    {C::Button37, "Button37", K::Button, "Убрать клавиатуру", "", true, true},
    {C::Button38, "Button38", K::Button, "&3", "", true, true},
    {C::Button39, "Button39", K::Button, "&4", "", true, true},
    {C::Button40, "Button40", K::Button, "&5", "", true, true},
    {C::Button41, "Button41", K::Button, "&6", "", true, true},
    {C::Button42, "Button42", K::Button, "&7", "", true, true},
    {C::Button43, "Button43", K::Button, "&8", "", true, true},
    {C::Button44, "Button44", K::Button, "&9", "", true, true},
    {C::Button45, "Button45", K::Button, "&0", "", true, true},
    {C::Button46, "Button46", K::Button, ",", "Запятая", true, true},
    {C::Button47, "Button47", K::Button, "-", "Знак \"минус\"", true, true},
    {C::Button48, "Button48", K::Button, "Стереть", "", true, true},
    {C::Button49, "Button49", K::Button, "E", "Положительная степень 10", true, true},
    {C::Button50, "Button50", K::Button, "E-", "Отрицательная степень 10", true, true},
    {C::CheckBox1, "CheckBox1", K::CheckBox, "arc", "Обратные тригонометрические функции", true, false},
    {C::CheckBox2, "CheckBox2", K::CheckBox, "hyp", "Гиперболические функции", true, false},
    {C::RadioButton1, "RadioButton1", K::RadioButton, "Радиан", "Перевод аргумента числа в радианы", true, false},
    {C::RadioButton2, "RadioButton2", K::RadioButton, "Градус", "Перевод аргумента числа в градусы", true, false},
    {C::RadioButton3, "RadioButton3", K::RadioButton, "Re", "Ввод действительной части", true, true},
    {C::RadioButton4, "RadioButton4", K::RadioButton, "Im", "Ввод мнимой части", true, true},
    {C::RadioButton5, "RadioButton5", K::RadioButton, "abs", "Ввод модуля", true, true},
    {C::RadioButton6, "RadioButton6", K::RadioButton, "arg", "Ввод аргумента", true, true},
    {C::SpinEdit1, "SpinEdit1", K::SpinBox, "", "Выберите регистр памяти", true, false},
    {C::Close1, "Close1", K::MenuItem, "&Плоскость", "", true, false},
    {C::N1, "N1", K::MenuItem, "&Клавиатура", "", true, false},
    {C::N2, "N2", K::MenuItem, "&Точность округления", "", true, false},
    {C::N3, "N3", K::MenuItem, "&Выход", "", true, false},
    {C::SetupSpinEdit1, "Setup.SpinEdit1", K::SpinBox, "", "", true, false},
    {C::SetupButton1, "Setup.Button1", K::Button, "Ok", "", true, false},
    {C::PlaneN1, "Plane.N1", K::MenuItem, "&Закрыть (Esc)", "", true, false},
    {C::MainWindow, "TForm1", K::Window, "Калькулятор комплексных чисел z = Re + i*Im, i  = sqrt(-1)", "", true, false},
    {C::Setup, "Setup", K::Window, "Установки", "", true, false},
    {C::Plane, "Plane", K::Window, "Плоскость Z = Re+i*Im", "Изображение комплексного числа на плоскости", true, false},
}};

// Proves that indexing by identity finds the right row. With the row of Button2 left out, for
// example, index 5 would hold Button3, whose value is 6, and the answer would be false.
constexpr bool TableInOrder() {
    // Running to ControlCount also catches a table that is too short: the rows left over are
    // zero-filled, so their id reads as Edit1, which matches index 0 alone. Surplus rows do not
    // fit the array and fail to compile by themselves.
    for (int i = 0; i < ControlCount; ++i)
        if (static_cast<int>(Table[static_cast<std::size_t>(i)].id) != i) return false;
    // Reached only when each index has met its own identity, from Edit1 at 0 to Plane at 72.
    return true;
}
static_assert(TableInOrder(), "the control table must list every control in the order of ControlId");

}  // namespace

// Indexes without a bounds check, so the id must be a real control and not Count, which is one
// past the last row. Button14, for instance, is row 17: four fields come first, then thirteen
// buttons. The reference stays valid for the whole run, as the table has static storage.
const ControlInfo& Info(ControlId id) { return Table[static_cast<std::size_t>(id)]; }

// Compares whole names, case included: "SpinEdit1" gives the main window's spin box and
// "Setup.SpinEdit1" the dialog's, while "edit1" finds nothing.
std::optional<ControlId> ControlByName(std::string_view name) {
    for (const ControlInfo& info : Table)
        if (name == info.name) return info.id;
    // An unknown name is an ordinary outcome that the caller must test for, not a fault.
    return std::nullopt;
}

}  // namespace Calc
