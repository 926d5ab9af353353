// Every control of the main window against the widgets the Qt binding builds:
// name, kind, caption, hint, place and size, tab order and starting state. The
// table is written out independently of the binding's own layout table.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Widgets.h"

namespace {

// Positions are relative to the parent widget, as QWidget::geometry reports them: Button11 at (8,
// 24) in GroupBox2 at (8, 64) lies at (16, 88) of the client area. A tab index counts only among
// controls with the same parent, so Edit2 and Button11 can both have 0. An index of -1 keeps a row
// out of the tab order test.
struct Row {
    const char* name;
    const char* kind;
    const char* caption;
    const char* hint;
    int left, top, width, height;
    const char* parent;
    int tab;
    // One of "", "disabled", "selected" or "text 0". An empty string still makes a claim: the
    // control must be enabled and, if it is a button of some sort, unchecked.
    const char* atStart;
};

// The order of the rows is free, since one test looks controls up by name and the other sorts by
// tab index. Tab indices must be unique within a parent, because std::sort keeps no order between
// equal ones. Texts are compared exactly, including the & of a shortcut, the double space in
// Label5 and the trailing space in the hint of Button35.
const Row Rows[] = {
    {"Label1", "label", "Действительная часть (Re)", "", 8, 8, 179, 16, "Client", -1, ""},
    {"Edit2", "text field", "", "Введите действительную часть", 8, 32, 177, 24, "Client", 0, "text 0"},
    {"Button5", "button", "<>", "Поменять местами Re и Im", 192, 32, 25, 25, "Client", 40, ""},
    {"Label2", "label", "Мнимая часть (Im)", "", 224, 8, 120, 16, "Client", -1, ""},
    {"Edit3", "text field", "", "Введите мнимую часть", 224, 32, 177, 24, "Client", 1, "text 0"},
    {"Label3", "label", "Модуль (abs)", "", 8, 128, 89, 16, "Client", -1, ""},
    {"Edit1", "text field", "", "Введите модуль", 8, 152, 177, 24, "Client", 19, "text 0"},
    {"Label4", "label", "Аргумент (arg)", "", 224, 128, 94, 16, "Client", -1, ""},
    {"Edit4", "text field", "", "Введите аргумент", 224, 152, 177, 24, "Client", 20, "text 0"},
    {"GroupBox2", "group box", "Преобразовать в", "", 8, 64, 177, 57, "Client", 39, ""},
    {"Button11", "button", "Re, Im", "Преобразование модуля и аргумента в Re, Im", 8, 24, 73, 25, "GroupBox2", 0, ""},
    {"Button12", "button", "abs, arg", "Преобразование Re, Im в модуль и аргумент", 96, 24, 73, 25, "GroupBox2", 1, ""},
    {"GroupBox1", "group box", "Копировать поля ввода", "", 224, 64, 177, 57, "Client", 38, ""},
    {"Button6", "button", "Вверх", "Копирование модуля и аргумента в поля ввода Re, Im", 8, 24, 73, 25, "GroupBox1", 0,
     ""},
    {"Button7", "button", "Вниз", "Копирование Re, Im в поля ввода модуля и аргумента", 96, 24, 73, 25, "GroupBox1", 1,
     ""},
    {"RadioButton1", "radio button", "Радиан", "Перевод аргумента числа в радианы", 224, 184, 73, 17, "Client", 36,
     "selected"},
    {"RadioButton2", "radio button", "Градус", "Перевод аргумента числа в градусы", 312, 184, 73, 17, "Client", 37, ""},
    {"CheckBox1", "check box", "arc", "Обратные тригонометрические функции", 8, 184, 49, 17, "Client", 30, ""},
    {"CheckBox2", "check box", "hyp", "Гиперболические функции", 64, 184, 49, 17, "Client", 31, ""},
    {"Label5", "label", "№ регистра  памяти", "", 8, 216, 131, 16, "Client", -1, ""},
    {"SpinEdit1", "spin box", "", "Выберите регистр памяти", 144, 216, 65, 26, "Client", 35, ""},
    {"Button25", "button", "СЕ", "Сброс значений", 232, 216, 81, 25, "Client", 17, ""},
    {"Button3", "button", "АС", "Общий сброс", 320, 216, 81, 25, "Client", 2, ""},
    {"Button33", "button", "MR", "Вызвать из регистра памяти число в поля Re, Im", 8, 248, 49, 25, "Client", 27,
     "disabled"},
    {"Button35", "button", "z-->M", "Поместить Re, Im в регистр памяти ", 64, 248, 49, 25, "Client", 29, ""},
    {"Button32", "button", "M+", "Добавить Re, Im в регистр памяти", 120, 248, 49, 25, "Client", 26, ""},
    {"Button34", "button", "MC", "Очистить все регистры памяти", 176, 248, 49, 25, "Client", 28, ""},
    {"Button27", "button", "abs", "Модуль комплексного числа", 232, 248, 49, 25, "Client", 21, ""},
    {"Button28", "button", "arg", "Аргумент комплексного числа", 288, 248, 49, 25, "Client", 22, ""},
    {"Button1", "button", "Round", "Округление числа", 344, 248, 57, 25, "Client", 32, ""},
    {"Button8", "button", "&sin", "Синус", 8, 280, 49, 25, "Client", 3, ""},
    {"Button9", "button", "&cos", "Косинус", 64, 280, 49, 25, "Client", 4, ""},
    {"Button10", "button", "&tan", "Тангенс", 120, 280, 49, 25, "Client", 5, ""},
    {"Button14", "button", "&ln", "Логарифм натуральный", 176, 280, 49, 25, "Client", 6, "disabled"},
    {"Button15", "button", "&exp", "Экспонента", 232, 280, 49, 25, "Client", 7, ""},
    {"Button26", "button", "z^w", "z в степени w", 288, 280, 49, 25, "Client", 18, ""},
    {"Button2", "button", "I&nt", "Целая часть", 344, 280, 57, 25, "Client", 33, ""},
    {"Button17", "button", "&z^2", "Квадрат", 8, 312, 49, 25, "Client", 9, ""},
    {"Button18", "button", "1/z", "Обратная величина", 64, 312, 49, 25, "Client", 10, "disabled"},
    {"Button19", "button", "-z", "Умножение на -1", 120, 312, 49, 25, "Client", 11, ""},
    {"Button29", "button", "z*", "Комплексное сопряжение", 176, 312, 49, 25, "Client", 23, ""},
    {"Button30", "button", "&Re", "Действительная часть комплексного числа", 232, 312, 49, 25, "Client", 24, ""},
    {"Button31", "button", "&Im", "Мнимая часть комплексного числа", 288, 312, 49, 25, "Client", 25, ""},
    {"Button4", "button", "&Frac", "Дробная часть", 344, 312, 57, 25, "Client", 34, ""},
    {"Button16", "button", "s&qrt", "Корень квадратный", 8, 344, 49, 25, "Client", 8, ""},
    {"Button20", "button", "+", "Сложить", 64, 344, 49, 25, "Client", 12, ""},
    {"Button22", "button", "-", "Вычесть", 120, 344, 49, 25, "Client", 14, ""},
    {"Button23", "button", "x", "Умножить", 176, 344, 49, 25, "Client", 15, ""},
    {"Button24", "button", "/", "Разделить", 232, 344, 49, 25, "Client", 16, ""},
    {"Button21", "button", "=", "Равно", 288, 344, 113, 25, "Client", 13, ""},
    {"Button37", "button", "Убрать клавиатуру", "", 416, 32, 137, 33, "Client", 43, ""},
    {"Panel1", "panel", "", "", 416, 72, 137, 65, "Client", 54, ""},
    {"RadioButton3", "radio button", "Re", "Ввод действительной части", 16, 8, 49, 17, "Panel1", 0, "selected"},
    {"RadioButton4", "radio button", "Im", "Ввод мнимой части", 80, 8, 49, 17, "Panel1", 1, ""},
    {"RadioButton5", "radio button", "abs", "Ввод модуля", 16, 40, 49, 17, "Panel1", 2, ""},
    {"RadioButton6", "radio button", "arg", "Ввод аргумента", 80, 40, 49, 17, "Panel1", 3, ""},
    {"Button48", "button", "Стереть", "", 416, 144, 137, 33, "Client", 55, ""},
    {"Button49", "button", "E", "Положительная степень 10", 416, 184, 57, 25, "Client", 56, ""},
    {"Button50", "button", "E-", "Отрицательная степень 10", 496, 184, 57, 25, "Client", 57, ""},
    {"Button13", "button", "&1", "", 416, 216, 41, 33, "Client", 41, ""},
    {"Button36", "button", "&2", "", 464, 216, 41, 33, "Client", 42, ""},
    {"Button38", "button", "&3", "", 512, 216, 41, 33, "Client", 44, ""},
    {"Button39", "button", "&4", "", 416, 256, 41, 33, "Client", 45, ""},
    {"Button40", "button", "&5", "", 464, 256, 41, 33, "Client", 46, ""},
    {"Button41", "button", "&6", "", 512, 256, 41, 33, "Client", 47, ""},
    {"Button42", "button", "&7", "", 416, 296, 41, 33, "Client", 48, ""},
    {"Button43", "button", "&8", "", 464, 296, 41, 33, "Client", 49, ""},
    {"Button44", "button", "&9", "", 512, 296, 41, 33, "Client", 50, ""},
    {"Button45", "button", "&0", "", 416, 336, 41, 33, "Client", 51, ""},
    {"Button46", "button", ",", "Запятая", 464, 336, 41, 33, "Client", 52, ""},
    {"Button47", "button", "-", "Знак \"минус\"", 512, 336, 41, 33, "Client", 53, ""},
};

// Decides by a cast to the Qt class that stands for the kind, so a subclass of that class is
// accepted as well. The spelling must be that of the table.
bool KindMatches(const std::string& kind, QWidget* w) {
    if (kind == "label") return qobject_cast<QLabel*>(w) != nullptr;
    if (kind == "text field") return qobject_cast<QLineEdit*>(w) != nullptr;
    if (kind == "button") return qobject_cast<QPushButton*>(w) != nullptr;
    if (kind == "check box") return qobject_cast<QCheckBox*>(w) != nullptr;
    if (kind == "radio button") return qobject_cast<QRadioButton*>(w) != nullptr;
    if (kind == "group box") return qobject_cast<QGroupBox*>(w) != nullptr;
    if (kind == "panel") return qobject_cast<QFrame*>(w) != nullptr;
    // dynamic_cast relies on C++ type information alone, whereas qobject_cast would need the class
    // to have its own Qt meta-object.
    if (kind == "spin box") return dynamic_cast<Ui::TSpinBox*>(w) != nullptr;
    // An unknown kind counts as a mismatch, so a misspelt kind in a row fails the test instead of
    // passing unnoticed.
    return false;
}

// Push buttons, check boxes and radio buttons share the QAbstractButton branch. A widget with no
// caption of its own, such as a text field, gives a null QString, which compares equal to the
// empty caption in its row.
QString CaptionOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
    return QString();
}

TEST_F(UiFixture, EveryControlHasItsNameKindCaptionHintAndPlace) {
    QWidget* client = view->MainWindow()->centralWidget();
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.name);
        // The search goes through all levels below the client area, so it also finds the controls
        // inside the group boxes and the panel.
        auto* w = client->findChild<QWidget*>(QString(row.name));
        // A missing control ends the whole test here, as the checks below dereference the pointer.
        // The EXPECT checks let the remaining rows run, and the trace names the row that failed.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(KindMatches(row.kind, w)) << row.kind;
        EXPECT_EQ(CaptionOf(w), QString::fromUtf8(row.caption));
        EXPECT_EQ(w->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(w->geometry(), QRect(row.left, row.top, row.width, row.height));
        // The table writes Client for the widget whose object name is ClientArea; the other
        // parents go by their own names. This check also proves that the geometry above was
        // measured from the intended parent.
        const QString parent = std::string(row.parent) == "Client" ? QStringLiteral("ClientArea") : row.parent;
        EXPECT_EQ(w->parentWidget()->objectName(), parent);
        const std::string start = row.atStart;
        // Checked for each row, so a control that is disabled without being marked so fails too.
        // Button33, Button14 and Button18 are the ones expected to be disabled.
        EXPECT_EQ(w->isEnabled(), start != "disabled");
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Plain push buttons pass as unchecked. RadioButton1 and RadioButton3 can both be
            // selected because Qt makes radio buttons exclusive only among those with the same
            // parent, here the client area and Panel1.
            EXPECT_EQ(button->isChecked(), start == "selected");
        }
        // The text does not come from the row: a line edit in the table has to show 0, whatever
        // atStart says.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(edit->text(), QStringLiteral("0"));
        }
        // Panel1 is the one row with neither caption nor hint, and so the only control that may
        // lack an accessible name.
        if (!QString(row.hint).isEmpty() || !QString(row.caption).isEmpty()) {
            EXPECT_FALSE(w->accessibleName().isEmpty());
        }
    }
}

TEST_F(UiFixture, TabOrderFollowsTheTabIndicesOfSiblings) {
    // The expected chain: siblings by tab index, a container's children in its place.
    std::map<std::string, std::vector<const Row*>> children;
    // Groups the rows by parent name and drops the labels, whose index is -1. The pointers stay
    // valid because Rows is a constant array.
    for (const Row& row : Rows)
        if (row.tab >= 0) children[row.parent].push_back(&row);
    QStringList expected;
    // Declared as std::function because the lambda calls itself through this variable, which it
    // captures by reference.
    std::function<void(const std::string&)> walk = [&](const std::string& parent) {
        // A copy, so sorting leaves the map as it was.
        auto list = children[parent];
        std::sort(list.begin(), list.end(), [](const Row* a, const Row* b) { return a->tab < b->tab; });
        for (const Row* row : list) {
            // A row that is itself a parent is replaced by its children and never enters the list.
            // GroupBox1 has index 38 and GroupBox2 has 39, so after RadioButton2 (37) come
            // Button6, Button7, Button11 and Button12, and then Button5 (40).
            if (children.count(row->name)) {
                walk(row->name);
            } else {
                expected.push_back(row->name);
            }
        }
    };
    walk("Client");
    // Starts at the control expected first, Edit2 with index 0. The focus chain is a ring, so the
    // starting point has to be chosen.
    QWidget* w = view->MainWindow()->centralWidget()->findChild<QWidget*>(expected.front());
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(w, nullptr);
        // Skip the spin box's inner line edit and other focus proxies.
        while (w->objectName().isEmpty() || !expected.contains(w->objectName())) w = w->nextInFocusChain();
        // The chain holds disabled widgets too, so Button14, Button18 and Button33 keep their
        // places in the expected list. After a mismatch the walk goes on from the widget it found,
        // so one misplaced control can cause several failures.
        EXPECT_EQ(w->objectName(), name);
        w = w->nextInFocusChain();
    }
}

TEST_F(UiFixture, WindowMenuAndStartingState) {
    QMainWindow* main = view->MainWindow();
    EXPECT_EQ(main->windowTitle(), QString::fromUtf8("Калькулятор комплексных чисел z = Re + i*Im, i  = sqrt(-1)"));
    // This is the narrow window without the keypad. Its rightmost control ends at 320 + 81 = 401
    // and its lowest at 344 + 25 = 369, while the keypad controls start at x = 416, beyond the
    // width of 410.
    EXPECT_EQ(main->centralWidget()->size(), QSize(410, 378));
    QStringList menu;
    for (QAction* action : main->menuBar()->actions()) menu << action->text();
    // Compares the whole list, so an added, missing or reordered menu item fails.
    EXPECT_EQ(menu, (QStringList{QString::fromUtf8("&Плоскость"), QString::fromUtf8("&Точность округления"),
                                 QString::fromUtf8("&Клавиатура"), QString::fromUtf8("&Выход")}));
    // Asks the window for its own focus widget, which does not depend on the window being active,
    // as QApplication::focusWidget would.
    EXPECT_EQ(main->focusWidget()->objectName(), QStringLiteral("Edit2"));
    // With this constraint the layout holds the window at its size hint, so the user cannot resize
    // it.
    EXPECT_TRUE(main->layout()->sizeConstraint() == QLayout::SetFixedSize);
    // Every menu item is shown at the narrow width, none behind an overflow button.
    const int right = main->menuBar()->actionGeometry(main->menuBar()->actions().last()).right();
    EXPECT_LT(right, main->width());
}

}  // namespace
