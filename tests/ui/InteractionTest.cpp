// The windows driven as a user drives them: keys and mouse clicks enter through the
// window system (focus, shortcuts, modality and all), and the calculator's state is
// compared with what the widgets show.
#include <QtCore/qtestsupport_core.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/PlaneWidget.h"
#include "ui/Widgets.h"

// The window system's entry points that QtTest uses too (exported by QtGui).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods, const QString& text,
                                    bool autorep, ushort count);
// The fourth argument is the set of buttons held after the event, the fifth the button that caused
// it. A left press therefore passes LeftButton twice, and its release passes NoButton and then
// LeftButton.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

using Calc::ControlId;

namespace {

// An upper limit for one wait, not a delay: a wait ends as soon as its condition holds, so the
// full time is spent only when a test is about to fail.
constexpr int WaitLimitMs = 3000;

template <class Condition>
bool WaitFor(Condition condition) {
    // Events are processed between the checks of the condition, so timers, shortcuts and window
    // activation make progress during the wait. A plain sleep would block the very changes waited
    // for.
    return QTest::qWaitFor(condition, WaitLimitMs);
}

// What a modal message box showed.
struct ShownBox {
    // These values are copied while the box is open, because the tests look at them after it has
    // been closed.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool centred = false;
};

// Adds keyboard, mouse and message box handling to the fixture that builds the windows. Input goes
// in through Key, Type and Click; closer_ polls for message boxes, records them in boxes and
// closes them, so a modal box cannot hold up a test for good. Tests with a table of cases call
// TearDown and SetUp themselves for each row, so both have to work repeatedly on one object.
class InteractionTest : public UiFixture {
protected:
    // The base class goes first, since Activate needs the main window in view. The records and the
    // callback of the previous row are dropped here, so a row counts its own boxes only.
    void SetUp() override {
        UiFixture::SetUp();
        boxes.clear();
        onBox = nullptr;
        // Message boxes are read and closed by a short repeating timer.
        closer_ = std::make_unique<QTimer>();
        // The timer fires from whichever event loop is running, including the nested one of a
        // modal box. That is how a box gets closed although the call that opened it has not
        // returned yet.
        closer_->setInterval(5);
        QObject::connect(closer_.get(), &QTimer::timeout, closer_.get(), [this] { TakeModal(); });
        closer_->start();
        Activate(view->MainWindow());
    }
    // The timer goes first, so TakeModal cannot run on windows that are being taken down, nor call
    // an onBox whose captured locals went out of scope with the test body.
    void TearDown() override {
        closer_.reset();
        UiFixture::TearDown();
    }

    static void Activate(QWidget* window) {
        window->activateWindow();
        // A failing ASSERT returns from this function only; the test that called it goes on and
        // reports its own failures as well.
        ASSERT_TRUE(WaitFor([window] { return window->isActiveWindow(); }));
    }

    // A key pressed and released on the keyboard: it goes to the window that has
    // the keyboard focus, as the window system would send it.
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_NE(window, nullptr);
        // The event is addressed to the window, and Qt passes it on to the focus widget or a
        // shortcut. A key thus ends up where a user's key would, even when that is a message box
        // in front of the field.
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
        QCoreApplication::processEvents();
    }

    // Turns a text into key strokes, with '\b' standing for Backspace. For the Latin letters,
    // digits and signs typed here the Qt key code equals the code of the capital character, so 'x'
    // is sent as key 0x58, which is Qt::Key_X, with the text "x".
    static void Type(const QString& text) {
        for (QChar c : text) {
            if (c == QLatin1Char('\b')) {
                Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\x08"));
            } else {
                const QChar upper = c.toUpper();
                Key(upper.unicode(), Qt::NoModifier, QString(c));
            }
        }
    }

    // The text is the control character a keyboard delivers with the combination: V is the 22nd
    // letter, so Ctrl+V comes with "\x16", and Ctrl+Z with "\x1a".
    static void Ctrl(Qt::Key key, const QString& text) { Key(key, Qt::ControlModifier, text); }

    // A left click (or double click) at a point of a widget, through its window.
    void Click(QWidget* widget, QPoint at, int clicks = 1) {
        // The event goes to the native window of the top-level widget, so the point has to be
        // given in that widget's coordinates and not in those of the control clicked.
        QWidget* top = widget->window();
        const QPointF local = widget->mapTo(top, at);
        const QPointF global = widget->mapToGlobal(QPointF(at));
        timestamp_ += 10000;  // never a double click with the click before
        // Two clicks are sent one time unit apart at the same point, close enough for Qt to take
        // the second press as a double click. The first pair gets 10001 and 10002, the next one
        // 10003 and 10004.
        for (int i = 0; i < clicks; ++i) {
            qt_handleMouseEvent(top->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, Qt::NoModifier, timestamp_++);
            qt_handleMouseEvent(top->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, Qt::NoModifier, timestamp_++);
        }
        QCoreApplication::processEvents();
    }

    // The cast gives null when the control is of another class. Callers use the result unchecked,
    // so the id has to belong to a line edit; Spin and Button expect a matching id in the same
    // way.
    QLineEdit* Field(ControlId id) const { return qobject_cast<QLineEdit*>(view->Widget(id)); }
    Ui::TSpinBox* Spin(ControlId id) const { return dynamic_cast<Ui::TSpinBox*>(view->Widget(id)); }
    QAbstractButton* Button(ControlId id) const { return qobject_cast<QAbstractButton*>(view->Widget(id)); }
    const Calc::TCalculator& Model() const { return view->Calculator(); }
    // Reads from Form1 alone. The text of the precision box belongs to Form2, and the tests fetch
    // it through SpinEdit1() there.
    QString ModelText(ControlId id) const { return Ui::ToQt(Model().Form1.Text(id)); }

    // Puts the keyboard focus on a control as a mouse click on it would.
    static void FocusOn(QWidget* widget) {
        // The focus reason matters: QLineEdit selects its whole text when it is entered by Tab,
        // but not when it is entered with the mouse reason.
        widget->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitFor([widget] { return widget->hasFocus(); }));
    }

    // The field's text, caret and selection agree between the widget and the calculator.
    void ExpectFieldInStep(ControlId id) const {
        QLineEdit* edit = Field(id);
        const Calc::TTextBox& box = Model().Form1.Box(id);
        EXPECT_EQ(edit->text(), Ui::ToQt(box.Text()));
        EXPECT_EQ(edit->cursorPosition(), box.Caret());
        // Without a selection QLineEdit reports -1 as the start, which the calculator need not
        // mirror. The calculator's value is then compared with itself, and the length check below
        // still demands 0 on both sides.
        EXPECT_EQ(edit->hasSelectedText() ? edit->selectionStart() : box.SelectionStart(), box.SelectionStart());
        EXPECT_EQ(static_cast<int>(edit->selectedText().size()), box.SelectionLength());
    }

    // Called for each modal box before it is closed; a test may act on it.
    std::function<void(QMessageBox*)> onBox;
    std::vector<ShownBox> boxes;

private:
    // Runs on each tick of closer_. It copies what the box shows, lets onBox act on it, and then
    // presses Ok if the box is still open.
    void TakeModal() {
        // The cast lets only message boxes through. The precision dialog is modal too, but it
        // stays open until the test that opened it closes it.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // onBox may process events, as Key does, and the timer can fire again during that. Without
        // taking_ the same box would be recorded twice and onBox would be entered a second time.
        if (box == nullptr || !box->isVisible() || taking_) return;
        taking_ = true;
        ShownBox shown;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Either the frame or the contents may be the centred rectangle, as the window system
        // decides how the title bar counts. Two pixels are allowed, measured as horizontal plus
        // vertical distance.
        shown.centred = (box->frameGeometry().center() - area.center()).manhattanLength() <= 2 ||
                        (box->geometry().center() - area.center()).manhattanLength() <= 2;
        boxes.push_back(shown);
        if (onBox) onBox(box);
        // onBox may already have closed the box, for example with Enter. It has to leave the
        // object itself alive, since the box is asked again here.
        if (box->isVisible()) {
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        }
        taking_ = false;
    }

    std::unique_ptr<QTimer> closer_;
    bool taking_ = false;
    // Not reset by SetUp, so the times keep rising over all the rows of a table.
    int timestamp_ = 1;
};

// In these tests the message appears when the text of the abs field, Edit1, cannot be read, as
// with "1E5," or a digit followed by letters.
const QString TooLarge = QString::fromUtf8("Слишком большой результат");

// ------------------------------------------------------------ clipboard and undo

struct EditingCase {
    const char* name;
    ControlId field;
    // Typed key by key after the field has received the focus, so the calculator reacts to each
    // character before the edit begins.
    const char* typedFirst;
    const char* clipboard;
    std::function<void()> edit;
    const char* expected;
    // The expected state of Button14, checked both on the widget and in the calculator after the
    // edit.
    bool lnEnabled;
    // Counts the boxes of the whole row, those raised while typedFirst is typed included.
    int messages;
};

// Each row starts with fresh windows, types its first text, fills the clipboard and runs its edit.
// Afterwards the widget's text must be the expected one, and text, caret, selection and the state
// of Button14 must agree with the calculator, which shows that an edit made by the widget itself
// has reached the calculator too.
TEST_F(InteractionTest, EditingCommandsReachTheCalculatorAsTextChanges) {
    const auto selectAll = [] { Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01")); };
    // The field's context menu as a right click opens it, its item found by its caption.
    const auto menuAction = [](QLineEdit* edit, const char* name) {
        bool found = false, enabled = false;
        // Queued before the event is sent, because the item can be chosen only while the menu is
        // up. The expectations behind sendEvent need the callback to have run by then, so the menu
        // has to run its own event loop inside that call.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            for (QAction* item : menu->actions()) {
                // Item texts carry a shortcut behind a tab and an access mark: "&Paste\tCtrl+V" is
                // first cut to "&Paste" and then becomes "Paste", the form the rows use.
                const QString caption = item->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
                if (caption != QLatin1String(name)) continue;
                found = true;
                enabled = item->isEnabled();
                // A disabled item is left alone; the check of enabled then names it in the failure
                // message.
                if (enabled) item->trigger();
            }
            // Closing is needed for an item that was not found or is disabled as well, since
            // otherwise the menu would stay open and hold up the test.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &event);
        EXPECT_TRUE(found) << name;
        EXPECT_TRUE(enabled) << name;
    };
    // Named locals, because the table keeps the pointers from c_str(): a temporary string would be
    // gone before its row runs.
    const std::string threes(50, '3'), fours(50, '4'), sevens(50, '7'), letters(100, 'x');
    // In the first row the caret stands between 1 and 2, so 40 - 2 = 38 of the fifty threes fit.
    // In the second the paste replaces the selected "98", which leaves room for all 40 fours.
    const std::string cutThrees = "1" + std::string(38, '3') + "2", cutFours(40, '4');
    const EditingCase cases[] = {
        {"Ctrl+V of 50 digits at the caret goes in only as far as 40 characters", ControlId::Edit2, "12",
         threes.c_str(),
         [&]() {
             Key(Qt::Key_Left);
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
         },
         cutThrees.c_str(), true, 0},
        {"context menu: Paste over the selection is cut the same way", ControlId::Edit3, "98", fours.c_str(),
         [&]() {
             selectAll();
             menuAction(Field(ControlId::Edit3), "Paste");
         },
         cutFours.c_str(), true, 0},
        {"Ctrl+Z takes a cut paste back", ControlId::Edit3, "12", sevens.c_str(),
         [&]() {
             selectAll();
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
         },
         "12", true, 0},
        // 5 and 39 letters down to 5 and one fail to read: a message each.
        {"Ctrl+V of 100 letters behind a digit: 39 messages", ControlId::Edit1, "5", letters.c_str(),
         [&]() { Ctrl(Qt::Key_V, QStringLiteral("\x16")); }, "5", false, 39},
        {"Ctrl+X of the whole text empties it, the reaction writes 0", ControlId::Edit2, "123", "",
         [&]() {
             selectAll();
             Ctrl(Qt::Key_X, QStringLiteral("\x18"));
         },
         "0", false, 0},
        {"Ctrl+V at the caret inserts there", ControlId::Edit2, "12", "34",
         [&]() {
             Key(Qt::Key_Left);
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
         },
         "1342", true, 0},
        {"Ctrl+V of a comma behind the exponent: the Re reaction takes it off silently", ControlId::Edit2, "5", "1E5,",
         [&]() {
             selectAll();
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
         },
         "1E5", true, 0},
        {"Ctrl+V of a comma behind the exponent in abs: a message, then the comma goes", ControlId::Edit1, "5", "1E5,",
         [&]() {
             selectAll();
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
         },
         "1E5", false, 1},
        {"Ctrl+Z takes a paste back", ControlId::Edit3, "12", "7",
         [&]() {
             selectAll();
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
         },
         "12", true, 0},
        {"Ctrl+Z takes the last typed characters back", ControlId::Edit3, "", "7",
         [&]() {
             selectAll();
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
             // 8 and 9 typed in a row form one undo step, separate from the paste before them. One
             // Ctrl+Z therefore goes from "789" to "7" and not to "78".
             Type(QStringLiteral("89"));
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
         },
         "7", true, 0},
        {"Ctrl+Y takes the undo back", ControlId::Edit3, "", "7",
         [&]() {
             selectAll();
             Ctrl(Qt::Key_V, QStringLiteral("\x16"));
             Type(QStringLiteral("89"));
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
             Ctrl(Qt::Key_Y, QStringLiteral("\x19"));
         },
         "789", true, 0},
        {"Ctrl+Z after a caret move takes back only the characters typed since", ControlId::Edit2, "12", "",
         [&]() {
             Key(Qt::Key_Home);
             // Typed at the start, the 3 makes "312". The Home key has ended the step in which 1
             // and 2 were typed, so the undo stops at "12".
             Type(QStringLiteral("3"));
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
         },
         "12", true, 0},
        {"Ctrl+Z takes a sign change back", ControlId::Edit2, "12", "",
         [&]() {
             Type(QStringLiteral("-"));
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
         },
         "12", true, 0},
        {"Ctrl+Z does nothing once the program has written a result", ControlId::Edit2, "4", "",
         [&]() {
             Button(ControlId::Button16)->click();  // sqrt
             FocusOn(Field(ControlId::Edit2));
             // The square root has replaced 4 by 2, and a write by the program ends the history.
             // The field keeps the 2; a history that lived on would bring back the 4.
             Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
         },
         "2", true, 0},
        {"Delete removes the selection as a text change", ControlId::Edit4, "1234", "",
         [&]() {
             Key(Qt::Key_Home);
             // Selects the first character only, so Delete turns "1234" into "234" and does not
             // remove the whole text.
             Key(Qt::Key_Right, Qt::ShiftModifier);
             Key(Qt::Key_Delete);
         },
         "234", false, 0},
        {"context menu: Select All, then Delete", ControlId::Edit2, "98", "",
         [&]() {
             menuAction(Field(ControlId::Edit2), "Select All");
             menuAction(Field(ControlId::Edit2), "Delete");
         },
         "0", false, 0},
        {"context menu: Paste over the selection", ControlId::Edit3, "98", "4",
         [&]() {
             selectAll();
             menuAction(Field(ControlId::Edit3), "Paste");
         },
         "4", true, 0},
        {"context menu: Cut, then Undo", ControlId::Edit2, "56", "",
         [&]() {
             // The 6 is selected and cut, leaving "5"; Undo, taken from a second menu, puts "56"
             // back as one step.
             Key(Qt::Key_Left, Qt::ShiftModifier);
             menuAction(Field(ControlId::Edit2), "Cut");
             menuAction(Field(ControlId::Edit2), "Undo");
         },
         "56", true, 0},
    };
    for (const EditingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already called SetUp before the test body, so a row begins by taking the
        // existing windows down. Those of the last row are left to the TearDown that gtest calls
        // at the end.
        TearDown();
        SetUp();
        QLineEdit* edit = Field(c.field);
        FocusOn(edit);
        Type(QString::fromUtf8(c.typedFirst));
        // Set in each row, even to an empty text, so that nothing is left over from the row
        // before.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        c.edit();
        // The number of messages is final only after the last box has gone, so the checks wait for
        // that.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        ExpectFieldInStep(c.field);
        EXPECT_EQ(Button(ControlId::Button14)->isEnabled(), c.lnEnabled);
        EXPECT_EQ(Model().Form1.State(ControlId::Button14).enabled, c.lnEnabled);
        EXPECT_EQ(static_cast<int>(boxes.size()), c.messages);
        for (const ShownBox& box : boxes) EXPECT_EQ(box.text, TooLarge);
    }
}

TEST_F(InteractionTest, CopyLeavesTheTextAlone) {
    QLineEdit* edit = Field(ControlId::Edit2);
    FocusOn(edit);
    Type(QStringLiteral("2,5"));
    Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    Ctrl(Qt::Key_C, QStringLiteral("\x03"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("2,5"));
    // The whole text is selected in the calculator as well: a digit replaces it.
    Type(QStringLiteral("7"));
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    ExpectFieldInStep(ControlId::Edit2);
}

// ------------------------------------------------------------ caret and selection

struct CaretCase {
    const char* name;
    // Moves the caret or selects, without changing the text. The field holds "1234" at that
    // moment, and typed follows it.
    std::function<void(QLineEdit*)> move;
    const char* typed;
    const char* expected;
};

// The caret belongs to the widget, whereas the reaction to a key works on the calculator's copy of
// it. Each row moves the caret in one way, checks that both copies agree, and then types to see
// where the character goes.
TEST_F(InteractionTest, TypingGoesWhereTheUserPutTheCaret) {
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { Key(k, m); };
    const CaretCase cases[] = {
        {"Home", [&](QLineEdit*) { key(Qt::Key_Home); }, "5", "51234"},
        {"two Left",
         [&](QLineEdit*) {
             key(Qt::Key_Left);
             key(Qt::Key_Left);
         },
         "5", "12534"},
        {"Shift+Right selects, the digit replaces the selection",
         [&](QLineEdit*) {
             key(Qt::Key_Home);
             key(Qt::Key_Right);
             key(Qt::Key_Right, Qt::ShiftModifier);
             key(Qt::Key_Right, Qt::ShiftModifier);
         },
         "9", "194"},
        {"Shift+Left from the end selects backwards",
         [&](QLineEdit*) {
             // The selection grows from the end towards the start: the anchor stays at 4, the
             // caret goes to 2 and "34" is selected. The comma then turns "1234" into "12,".
             key(Qt::Key_Left, Qt::ShiftModifier);
             key(Qt::Key_Left, Qt::ShiftModifier);
         },
         ",", "12,"},
        {"Shift+Home, Backspace empties; the reaction writes 0",
         [&](QLineEdit*) { key(Qt::Key_Home, Qt::ShiftModifier); }, "\b", "0"},
        {"Home, End, Backspace",
         [&](QLineEdit*) {
             key(Qt::Key_Home);
             key(Qt::Key_End);
         },
         "\b", "123"},
        {"a mouse click before the first digit",
         [this](QLineEdit* edit) { Click(edit, QPoint(2, edit->height() / 2)); }, "8", "81234"},
        {"a double click selects the number",
         [this](QLineEdit* edit) { Click(edit, QPoint(12, edit->height() / 2), 2); }, "6", "6"},
    };
    for (const CaretCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QLineEdit* edit = Field(ControlId::Edit2);
        FocusOn(edit);
        Type(QStringLiteral("1234"));
        // Focus elsewhere first, so that a click also has to bring the focus back.
        FocusOn(Field(ControlId::Edit3));
        // Returning with the mouse reason leaves the caret behind the 4, from where the rows
        // count: two steps left bring it behind the 2, and a 5 typed there gives "12534".
        FocusOn(edit);
        c.move(edit);
        // Checked before anything is typed, so a caret move that does not reach the calculator is
        // found here and not as a wrong text later.
        ExpectFieldInStep(ControlId::Edit2);
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
        ExpectFieldInStep(ControlId::Edit2);
    }
}

TEST_F(InteractionTest, TabSelectsTheNextFieldsTextAndTypingReplacesIt) {
    FocusOn(Field(ControlId::Edit3));
    Type(QStringLiteral("45"));
    FocusOn(Field(ControlId::Edit2));
    Key(Qt::Key_Tab);
    ASSERT_TRUE(Field(ControlId::Edit3)->hasFocus());
    EXPECT_EQ(Model().Focus(), ControlId::Edit3);
    ExpectFieldInStep(ControlId::Edit3);
    Type(QStringLiteral("7"));
    EXPECT_EQ(Field(ControlId::Edit3)->text(), QStringLiteral("7"));
    ExpectFieldInStep(ControlId::Edit3);
    // Shift+Tab goes back, and on along the tab order to Button3 ("АС") and on.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(Field(ControlId::Edit2)->hasFocus());
    EXPECT_EQ(Model().Focus(), ControlId::Edit2);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_TRUE(Button(ControlId::Button3)->hasFocus());
    EXPECT_EQ(Model().Focus(), ControlId::Button3);
    // Space presses the focused key: "АС" clears both fields.
    Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(Field(ControlId::Edit3)->text(), QStringLiteral("0"));
}

// ------------------------------------------------------------ spin boxes

TEST_F(InteractionTest, RegisterSelectorLeftByTabIsBroughtIntoRange) {
    Ui::TSpinBox* spin = Spin(ControlId::SpinEdit1);
    FocusOn(spin);
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    // Puts the caret behind the initial 1, so the pasted 5 gives 15. That is above the limit of
    // 10, and it has to stay as typed while the box still has the focus.
    Key(Qt::Key_End);
    Ctrl(Qt::Key_V, QStringLiteral("\x16"));
    EXPECT_EQ(spin->ShownText(), QStringLiteral("15"));
    EXPECT_EQ(ModelText(ControlId::SpinEdit1), QStringLiteral("15"));
    // Ctrl+Z takes the paste back in the box and in the calculator alike.
    Ctrl(Qt::Key_Z, QStringLiteral("\x1a"));
    EXPECT_EQ(spin->ShownText(), QStringLiteral("1"));
    EXPECT_EQ(ModelText(ControlId::SpinEdit1), QStringLiteral("1"));
    Ctrl(Qt::Key_V, QStringLiteral("\x16"));
    EXPECT_EQ(ModelText(ControlId::SpinEdit1), QStringLiteral("15"));
    // Leaving the box applies the range: 15 becomes 10, in the widget and in the calculator alike.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Model().Focus(), ControlId::RadioButton1);
    EXPECT_EQ(spin->ShownText(), QStringLiteral("10"));
    EXPECT_EQ(ModelText(ControlId::SpinEdit1), QStringLiteral("10"));
    // The arrow keys step within 1..10.
    FocusOn(spin);
    // At the upper limit Up changes nothing; the two steps down that follow then lead from 10 to
    // 8.
    Key(Qt::Key_Up);
    EXPECT_EQ(spin->ShownText(), QStringLiteral("10"));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(spin->ShownText(), QStringLiteral("8"));
    EXPECT_EQ(ModelText(ControlId::SpinEdit1), QStringLiteral("8"));
}

struct SpinSelectionCase {
    const char* name;
    ControlId spin;
    bool byTab;  // reached by Tab from the control before it, which selects its text
    const char* typed;
    const char* expected;
};

// The text a user selects in a spin box is what the next typed key replaces.
TEST_F(InteractionTest, SpinBoxTypingReplacesTheSelection) {
    const SpinSelectionCase cases[] = {
        {"register selector, Ctrl+A, 5", ControlId::SpinEdit1, false, "5", "5"},
        {"register selector reached by Tab, 7", ControlId::SpinEdit1, true, "7", "7"},
        {"precision, Ctrl+A, 7", ControlId::SetupSpinEdit1, false, "7", "7"},
        {"precision, Ctrl+A, Backspace", ControlId::SetupSpinEdit1, false, "\b", ""},
    };
    for (const SpinSelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Filled inside run, while the box is still being edited. Leaving the register selector or
        // closing the precision dialog brings the text into range, so a later reading might not
        // give what the key left behind.
        QString shown, model;
        const auto run = [&] {
            Ui::TSpinBox* spin = Spin(c.spin);
            if (c.byTab) {
                FocusOn(Button(ControlId::Button4));  // "Frac", just before the selector
                Key(Qt::Key_Tab);
                // A failure leaves the lambda only. Both strings are then still empty, so the row
                // that expects "7" fails at the checks below as well.
                ASSERT_TRUE(spin->hasFocus());
            } else {
                FocusOn(spin);
                Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
            }
            Type(QString::fromUtf8(c.typed));
            shown = spin->ShownText();
            model = Ui::ToQt(c.spin == ControlId::SetupSpinEdit1 ? Model().Form2.SpinEdit1().Text()
                                                                 : Model().Form1.Text(c.spin));
        };
        if (c.spin == ControlId::SetupSpinEdit1) {
            // trigger() comes back only after the dialog has closed, so the steps are queued
            // beforehand and run in the dialog's own event loop. Closing the dialog as the last
            // step lets trigger() return.
            QTimer::singleShot(0, [&] {
                Activate(view->SetupDialog());
                run();
                view->SetupDialog()->close();
            });
            view->Action(ControlId::N2)->trigger();
        } else {
            run();
        }
        EXPECT_EQ(shown, QString::fromUtf8(c.expected));
        EXPECT_EQ(model, QString::fromUtf8(c.expected));
    }
}

// "05" and an emptied box stay as they are, Enter does not press Ok, and the
// precision is what the box holds when the dialog closes.
TEST_F(InteractionTest, PrecisionDialogByKeyboard) {
    FocusOn(Field(ControlId::Edit2));
    Type(QStringLiteral("3,14159265"));
    // The outcomes are kept in flags and checked after the dialog. Leaving the callback early at a
    // failure would keep the dialog open, and trigger() would not return.
    bool openedWithFocus = false, openAfterEnter = false, keptEmpty = false, keptLeadingZero = false;
    QTimer::singleShot(0, [&] {
        QDialog* dialog = view->SetupDialog();
        Activate(dialog);
        Ui::TSpinBox* spin = Spin(ControlId::SetupSpinEdit1);
        openedWithFocus = spin->hasFocus();
        Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
        Key(Qt::Key_Delete);
        Key(Qt::Key_Tab);  // to Ok and back: the emptied box is not filled in
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        keptEmpty = spin->ShownText().isEmpty() && Model().Form2.SpinEdit1().Text().empty();
        Type(QStringLiteral("05"));
        // Enter must leave the dialog open, both on the screen and in the calculator; the next
        // line checks the two together.
        Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        openAfterEnter = dialog->isVisible() && Model().Form2.Visible();
        Key(Qt::Key_Tab);
        // Moving the focus to Ok does not bring the precision box into range or tidy its text,
        // unlike the register selector: "05" is still there in both places.
        keptLeadingZero = spin->ShownText() == QStringLiteral("05") && Model().Form2.SpinEdit1().Text() == "05";
        // Ok has the focus: Space presses it.
        Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // A fallback for the case that Space did not press Ok, so the test fails at its checks
        // instead of hanging in trigger().
        if (dialog->isVisible()) dialog->close();
    });
    view->Action(ControlId::N2)->trigger();
    EXPECT_TRUE(openedWithFocus);
    EXPECT_TRUE(keptEmpty);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(keptLeadingZero);
    EXPECT_FALSE(view->SetupDialog()->isVisible());
    EXPECT_FALSE(Model().Form2.Visible());
    // The precision 5 rounds to five significant digits.
    Button(ControlId::Button1)->click();
    EXPECT_EQ(Field(ControlId::Edit2)->text(), QStringLiteral("3,1416"));
}

struct DialogCloseCase {
    const char* name;
    // Runs while the dialog is open with 17 typed into the box, and has to get the dialog closed
    // by its own way.
    std::function<void(QDialog*)> close;
};

// 17 typed into the precision, however the dialog is then closed, is brought to 15,
// and "Round" writes 15 significant digits.
TEST_F(InteractionTest, PrecisionDialogClosedAnyWayBringsItsValueIntoRange) {
    const auto esc = [] { Key(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); };
    const DialogCloseCase cases[] = {
        // The spin edit must leave the key to the dialog.
        {"Esc in the spin edit", [&](QDialog*) { esc(); }},
        {"Tab to Ok, then Esc",
         [&](QDialog*) {
             Key(Qt::Key_Tab);
             esc();
         }},
        {"the close box, through the window system", [](QDialog* dialog) { dialog->windowHandle()->close(); }},
        {"Tab to Ok, then Space",
         [](QDialog*) {
             Key(Qt::Key_Tab);
             Key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
         }},
    };
    for (const DialogCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FocusOn(Field(ControlId::Edit2));
        Type(QStringLiteral("0,6666666666666666666"));
        bool typed = false, closed = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = view->SetupDialog();
            Activate(dialog);
            Key(Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
            Type(QStringLiteral("17"));
            // Out of range, yet accepted as typed while the dialog is open. This makes sure that
            // the 15 found afterwards comes from closing and not from typing.
            typed = Spin(ControlId::SetupSpinEdit1)->ShownText() == QStringLiteral("17") &&
                    Model().Form2.SpinEdit1().Text() == "17";
            c.close(dialog);
            // The close may arrive as a later event, so it is waited for; done(0) below ends a
            // dialog that stayed open, and closed then reports the row as failed.
            closed = WaitFor([&] { return !dialog->isVisible(); });
            if (dialog->isVisible()) dialog->done(0);
        });
        view->Action(ControlId::N2)->trigger();
        EXPECT_TRUE(typed);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(Model().Form2.Visible());
        EXPECT_EQ(Model().Form2.SpinEdit1().Text(), "15");
        EXPECT_EQ(Spin(ControlId::SetupSpinEdit1)->ShownText(), QStringLiteral("15"));
        Button(ControlId::Button1)->click();
        // The button works with the corrected precision: 15 digits remain, the last one rounded up
        // to 7. With 17 in force the result would be two digits longer.
        EXPECT_EQ(Field(ControlId::Edit2)->text(), QStringLiteral("0,666666666666667"));
    }
}

// ------------------------------------------------------------ access letters and radio groups

struct AccessCase {
    const char* name;
    // The Qt key code; for a Cyrillic letter it is the Unicode value of the capital, such as
    // 0x041A for "К", while text holds the small letter.
    int key;
    const char* text;
    // Polled until it is true, because the effect of a shortcut may come some events after the
    // key. It is called through the fixture, so it sees the windows of the current row.
    std::function<bool()> done;
};

TEST_F(InteractionTest, AccessLettersPressTheirControls) {
    bool dialogOpened = false;
    const AccessCase cases[] = {
        {"Alt+Z squares", Qt::Key_Z, "z", [this]() { return Field(ControlId::Edit2)->text() == QStringLiteral("9"); }},
        {"Alt+Q takes the square root", Qt::Key_Q, "q",
         [this]() { return Field(ControlId::Edit2)->text().startsWith(QStringLiteral("1,732")); }},
        {"Alt+К shows the keypad", 0x041A, "к",
         [this]() {
             return view->MainWindow()->centralWidget()->width() == 565 && Model().Form1.ClientWidth() == 565;
         }},
        {"Alt+П shows the plane", 0x041F, "п",
         [this]() { return view->PlaneWindow()->isVisible() && view->PlaneWidget()->lastVectorEnd.x() > 0; }},
        {"Alt+Т opens the precision dialog", 0x0422, "т", [&]() { return dialogOpened; }},
        {"Alt+В ends the program", 0x0412, "в", [this]() { return view->Ended() && !view->MainWindow()->isVisible(); }},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // One flag serves all rows through the captured reference, so it has to be cleared for
        // each.
        dialogOpened = false;
        FocusOn(Field(ControlId::Edit2));
        Type(QStringLiteral("3"));
        // The precision dialog, once open, is recorded and closed.
        auto dialogWatch = std::make_unique<QTimer>();
        dialogWatch->setInterval(5);
        QObject::connect(dialogWatch.get(), &QTimer::timeout, dialogWatch.get(), [&] {
            // Fires in the dialog's own loop while the Alt+Т key is still being handled. closer_
            // does not step in here, since it takes message boxes only.
            if (QApplication::activeModalWidget() == view->SetupDialog()) {
                dialogOpened = true;
                view->SetupDialog()->close();
            }
        });
        dialogWatch->start();
        Key(c.key, Qt::AltModifier, QString::fromUtf8(c.text));
        EXPECT_TRUE(WaitFor([&] { return c.done(); }));
        // The letter itself never reaches a field.
        if (!view->Ended()) {
            EXPECT_EQ(Field(ControlId::Edit2)->text(), ModelText(ControlId::Edit2));
        }
    }
}

TEST_F(InteractionTest, AccessLetterOfADisabledKeyDoesNothing) {
    FocusOn(Field(ControlId::Edit2));
    ASSERT_FALSE(Button(ControlId::Button14)->isEnabled());
    // ln of 0, were it run, would report the logarithm of zero.
    Key(Qt::Key_L, Qt::AltModifier, QStringLiteral("l"));
    EXPECT_FALSE(Model().Form1.FExactShown);
    // Alt+Z after it: z^2 of 0 shows its result, so the keys have been handled.
    Key(Qt::Key_Z, Qt::AltModifier, QStringLiteral("z"));
    EXPECT_TRUE(WaitFor([&] { return Model().Form1.FExactShown; }));
    EXPECT_EQ(Field(ControlId::Edit2)->text(), QStringLiteral("0"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(InteractionTest, ArrowKeysMoveWithinARadioGroup) {
    // The angle unit: Right selects "Градус", and the arg field is converted.
    FocusOn(Field(ControlId::Edit4));
    Type(QStringLiteral("1"));
    QRadioButton* radians = qobject_cast<QRadioButton*>(Button(ControlId::RadioButton1));
    QRadioButton* degrees = qobject_cast<QRadioButton*>(Button(ControlId::RadioButton2));
    FocusOn(radians);
    // One arrow key has to move both the focus and the check mark, in the widgets and in the
    // calculator.
    Key(Qt::Key_Right);
    EXPECT_TRUE(degrees->hasFocus());
    EXPECT_TRUE(degrees->isChecked());
    EXPECT_FALSE(radians->isChecked());
    EXPECT_TRUE(Model().Form1.State(ControlId::RadioButton2).checked);
    EXPECT_FALSE(Model().Form1.State(ControlId::RadioButton1).checked);
    // One radian is 57,29... degrees, so the start of the text proves that the arg field was
    // converted and not just relabelled.
    EXPECT_TRUE(Field(ControlId::Edit4)->text().startsWith(QStringLiteral("57,29")));
    EXPECT_EQ(Field(ControlId::Edit4)->text(), ModelText(ControlId::Edit4));
    Key(Qt::Key_Left);
    EXPECT_TRUE(radians->isChecked());
    EXPECT_TRUE(Model().Form1.State(ControlId::RadioButton1).checked);
    // Compared with the calculator's text and not with "1": after a conversion to degrees and
    // back, what matters here is that both show the same.
    EXPECT_EQ(Field(ControlId::Edit4)->text(), ModelText(ControlId::Edit4));

    // The keypad target: Down selects "abs", which hands the focus to the abs field.
    view->Action(ControlId::N1)->trigger();
    FocusOn(Button(ControlId::RadioButton3));
    Key(Qt::Key_Down);
    EXPECT_TRUE(WaitFor([&] { return Button(ControlId::RadioButton5)->isChecked(); }));
    EXPECT_TRUE(Model().Form1.State(ControlId::RadioButton5).checked);
    EXPECT_FALSE(Button(ControlId::RadioButton3)->isChecked());
    EXPECT_TRUE(Field(ControlId::Edit1)->hasFocus());
    EXPECT_EQ(Model().Focus(), ControlId::Edit1);
}

// ------------------------------------------------------------ message boxes

TEST_F(InteractionTest, KeysTypedWhileAMessageIsShownGoToTheMessage) {
    FocusOn(Field(ControlId::Edit1));
    Type(QStringLiteral("1E5"));
    int keysAtBox = 0;
    onBox = [&](QMessageBox* box) {
        // A digit and a comma typed now go to the box, not to the field behind it.
        Type(QStringLiteral("7,"));
        // Shows that this callback ran, and ran once. Otherwise the expectation in it could be
        // skipped without the test noticing.
        ++keysAtBox;
        // Enter closes the box.
        Key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Enter alone must have closed the box. TakeModal presses Ok only afterwards and only on a
        // visible box, so it cannot hide a failure here.
        EXPECT_FALSE(box->isVisible());
    };
    // A comma behind the exponent makes "1E5,", which the abs field cannot read. The message comes
    // up, and the comma is taken off again.
    Type(QStringLiteral(","));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(keysAtBox, 1);
    EXPECT_EQ(boxes[0].text, TooLarge);
    EXPECT_EQ(boxes[0].title, Ui::ApplicationTitle);
    EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
    // The comma that raised the message is gone, and the "7," typed at the box has not reached the
    // field.
    EXPECT_EQ(Field(ControlId::Edit1)->text(), QStringLiteral("1E5"));
    ExpectFieldInStep(ControlId::Edit1);
    // Back in the main window the focus is in the field, and typing goes on there.
    Activate(view->MainWindow());
    EXPECT_TRUE(Field(ControlId::Edit1)->hasFocus());
    Type(QStringLiteral("2"));
    EXPECT_EQ(Field(ControlId::Edit1)->text(), QStringLiteral("1E52"));
}

// The box is centred as it is shown, at its final size.
TEST_F(InteractionTest, MessageBoxIsCentredOnTheScreen) {
    FocusOn(Field(ControlId::Edit1));
    Type(QStringLiteral("1E5,"));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, TooLarge);
    // Measured by TakeModal on the open box before anything closes it.
    EXPECT_TRUE(boxes[0].centred);
}

TEST_F(InteractionTest, UncaughtFaultIsReportedWithTheStopIcon) {
    // An "E" typed at the start of a shown result leaves an unreadable Re text;
    // the minus key then fails to read it.
    FocusOn(Field(ControlId::Edit2));
    Type(QStringLiteral("4"));
    Button(ControlId::Button16)->click();  // sqrt: the result 2 is shown exactly
    FocusOn(Field(ControlId::Edit2));
    Key(Qt::Key_Home);
    // The E goes before the 2 and gives "E2"; the minus key then tries to read that text as a
    // number, and the message quotes it.
    Type(QStringLiteral("E-"));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'E2' is not a valid floating point value."));
    // The icon tells a fault that nobody handled from the calculator's own messages, which come
    // without one.
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, Ui::ApplicationTitle);
    EXPECT_EQ(Field(ControlId::Edit2)->text(), QStringLiteral("E2"));
    // The program goes on.
    Activate(view->MainWindow());
    // The resulting text is left open; the point is that keys still work after the fault and that
    // field and calculator agree.
    Type(QStringLiteral("\b"));
    EXPECT_EQ(Field(ControlId::Edit2)->text(), ModelText(ControlId::Edit2));
}

// ------------------------------------------------------------ plane window and the end

TEST_F(InteractionTest, PlaneWindowEscAndCloseBoxHideIt) {
    FocusOn(Field(ControlId::Edit2));
    Type(QStringLiteral("3"));
    QMainWindow* plane = view->PlaneWindow();
    // Despite its name, this action shows the plane window, as the wait below requires.
    view->Action(ControlId::Close1)->trigger();
    ASSERT_TRUE(WaitFor([&] { return plane->isVisible() && plane->isActiveWindow(); }));
    const int half = std::min(view->PlaneWidget()->width(), view->PlaneWidget()->height()) / 2;
    // The origin lies at (half, half) and the vector has the length half whatever the number's
    // size, so a positive real number ends at x = 2 * half, level with the origin.
    EXPECT_EQ(view->PlaneWidget()->lastVectorEnd, QPoint(2 * half, half));  // 3 + 0i
    Key(Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !plane->isVisible(); }));
    EXPECT_FALSE(Model().Form3.Visible());

    // Shown again with a new number, at the size the user gave it; the close box hides it.
    Activate(view->MainWindow());
    FocusOn(Field(ControlId::Edit3));
    Type(QStringLiteral("4"));
    view->Action(ControlId::Close1)->trigger();
    ASSERT_TRUE(WaitFor([&] { return plane->isVisible() && plane->isActiveWindow(); }));
    // The window is larger than the plane widget by its surroundings. Adding the difference
    // between the wanted and the present widget size changes the widget to exactly 300 by 200
    // without knowing that margin.
    plane->resize(plane->size() + QSize(300, 200) - view->PlaneWidget()->size());
    ASSERT_TRUE(WaitFor([&] { return view->PlaneWidget()->size() == QSize(300, 200); }));
    // Half the shorter side is 100, so the origin is (100, 100). For 3 + 4i, of modulus 5, the end
    // is 100 + 100 * 3/5 = 160 across and 100 - 100 * 4/5 = 20 down.
    ASSERT_TRUE(WaitFor([&] { return view->PlaneWidget()->lastVectorEnd == QPoint(160, 20); }));
    Activate(view->MainWindow());
    FocusOn(Field(ControlId::Edit3));
    Type(QStringLiteral("\b"));  // Im 0: 3 + 0i
    view->Action(ControlId::Close1)->trigger();
    // The window was not hidden this time, so being visible would prove nothing; the wait is for
    // it to come to the front.
    ASSERT_TRUE(WaitFor([&] { return plane->isActiveWindow(); }));
    EXPECT_EQ(view->PlaneWidget()->size(), QSize(300, 200));
    EXPECT_TRUE(WaitFor([&] { return view->PlaneWidget()->lastVectorEnd == QPoint(200, 100); }));
    plane->close();
    EXPECT_TRUE(WaitFor([&] { return !plane->isVisible(); }));
    EXPECT_FALSE(Model().Form3.Visible());
    // Closing the plane window only hides it, whereas closing the main window ends the program, as
    // the next test shows.
    EXPECT_FALSE(view->Ended());
    EXPECT_TRUE(view->MainWindow()->isVisible());
}

TEST_F(InteractionTest, ExitAndCloseBoxEndWithThePlaneOpen) {
    // The two ways out, the menu action and the close box. Both have to end the program and take
    // the open plane window along.
    const std::function<void()> ends[] = {
        [this]() { view->Action(ControlId::N3)->trigger(); },
        [this]() { view->MainWindow()->close(); },
    };
    for (const auto& end : ends) {
        TearDown();
        SetUp();
        int ended = 0;
        // Set anew in each row because the windows were rebuilt, and counted so that a run in
        // which the end is never announced fails at the wait below.
        view->onEnded = [&] { ++ended; };
        view->Action(ControlId::Close1)->trigger();
        ASSERT_TRUE(WaitFor([&] { return view->PlaneWindow()->isVisible(); }));
        end();
        EXPECT_TRUE(WaitFor([&] { return ended == 1; }));
        EXPECT_TRUE(view->Ended());
        EXPECT_FALSE(view->MainWindow()->isVisible());
        EXPECT_FALSE(view->PlaneWindow()->isVisible());
        EXPECT_TRUE(boxes.empty());
    }
}

// ------------------------------------------------------------ accessibility

TEST_F(InteractionTest, EveryControlIsNamedForAssistiveTools) {
    for (int i = 0; i < Calc::ControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        QWidget* widget = view->Widget(id);
        // Not every id has a widget of its own; those without one have no name to check.
        if (widget == nullptr) continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        const Calc::ControlInfo& info = Calc::Info(id);
        // The expected name is the caption; an empty caption gives way to the hint, and the
        // precision box has a fixed name that replaces both.
        QString expected = Ui::PlainCaption(info.caption != nullptr ? info.caption : "");
        if (expected.isEmpty()) expected = QString::fromUtf8(info.hint != nullptr ? info.hint : "");
        if (id == ControlId::SetupSpinEdit1) expected = QString::fromUtf8("Точность округления");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), expected);
    }
}

}  // namespace

// ------------------------------------------------------------ the Tab path

// The controls Tab reaches, in order, from the Re field round to it again.
std::vector<std::string> TabPath(Ui::TQtView& view, bool forward) {
    std::vector<std::string> path;
    QWidget* start = QApplication::focusWidget();
    // Bounds the walk in case Tab never comes back to the start. The longest path expected below
    // has 56 stops, so 80 leaves room.
    for (int i = 0; i < 80; ++i) {
        forward ? qt_handleKeyEvent(QGuiApplication::focusWindow(), QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier,
                                    QString(), false, 1)
                : qt_handleKeyEvent(QGuiApplication::focusWindow(), QEvent::KeyPress, Qt::Key_Backtab,
                                    Qt::ShiftModifier, QString(), false, 1);
        QCoreApplication::processEvents();
        // The focus may sit in an unnamed inner widget of a control. The loop below climbs to the
        // nearest named parent, so such a control is listed under its own name.
        QWidget* now = QApplication::focusWidget();
        while (now != nullptr && now->objectName().isEmpty()) now = now->parentWidget();
        if (now == nullptr) break;
        path.push_back(now->objectName().toStdString());
        // Every stop is a control a user can see, and the calculator follows it.
        const QWidget* client = view.MainWindow()->centralWidget();
        // The control's rectangle in the coordinates of the main window's client area; it has to
        // lie inside completely, so a stop the user could not see is reported by name.
        const QRect place(now->mapTo(client, QPoint(0, 0)), now->size());
        EXPECT_TRUE(client->rect().contains(place)) << now->objectName().toStdString();
        // The starting control is added to the path before this check, so a full round ends with
        // it. The ancestor test covers a start inside a control that is listed under its parent's
        // name.
        if (now == start || now->isAncestorOf(start)) break;
    }
    return path;
}

TEST_F(InteractionTest, TabWalksTheVisibleControlsWithEachRadioGroupOnce) {
    // The 39 stops with the keypad hidden. The walk begins behind Edit2, so Edit2 comes last, and
    // RadioButton1 stands for the whole angle group.
    const std::vector<std::string> hidden = {
        "Edit3",        "Button3",  "Button8",   "Button9",   "Button10", "Button15", "Button16", "Button17",
        "Button19",     "Button20", "Button21",  "Button22",  "Button23", "Button24", "Button25", "Button26",
        "Edit1",        "Edit4",    "Button27",  "Button28",  "Button29", "Button30", "Button31", "Button32",
        "Button34",     "Button35", "CheckBox1", "CheckBox2", "Button1",  "Button2",  "Button4",  "SpinEdit1",
        "RadioButton1", "Button6",  "Button7",   "Button11",  "Button12", "Button5",  "Edit2"};
    FocusOn(Field(ControlId::Edit2));
    EXPECT_EQ(TabPath(*view, true), hidden);
    // Shift+Tab walks the same stops backwards.
    std::vector<std::string> backwards(hidden.rbegin() + 1, hidden.rend());
    // The reversed list above leaves out Edit2 at its front, since the walk starts there; it is
    // reached last in this direction too, so it goes to the end.
    backwards.push_back("Edit2");
    EXPECT_EQ(TabPath(*view, false), backwards);

    // With the keypad shown, its column joins after Button5, the target selector
    // entered at its selected button; after "Градус" is chosen the angle group is
    // entered there.
    view->Action(ControlId::N1)->trigger();
    Click(Button(ControlId::RadioButton2), QPoint(5, 8));
    Click(Button(ControlId::RadioButton4), QPoint(5, 8));
    FocusOn(Field(ControlId::Edit2));
    std::vector<std::string> shown = hidden;
    // A radio group is entered at its checked button, which is RadioButton2 after the click above.
    std::replace(shown.begin(), shown.end(), std::string("RadioButton1"), std::string("RadioButton2"));
    // Takes the closing Edit2 off; it comes back as the last name of the keypad's 18 stops, which
    // makes 38 + 18 = 56.
    shown.pop_back();
    for (const char* name :
         {"Button13", "Button36", "Button37", "Button38", "Button39", "Button40", "Button41", "Button42", "Button43",
          "Button44", "Button45", "Button46", "Button47", "RadioButton4", "Button48", "Button49", "Button50", "Edit2"})
        shown.push_back(name);
    const std::vector<std::string> walked = TabPath(*view, true);
    EXPECT_EQ(walked, shown) << ::testing::PrintToString(std::vector<std::string>(walked.begin() + 30, walked.end()));
}

// ------------------------------------------------------------ access letters and the focus

TEST_F(InteractionTest, AccessLetterOfAPushButtonLeavesTheFocusWhereItWas) {
    FocusOn(Field(ControlId::Edit2));
    Type(QStringLiteral("1"));
    Key(Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    EXPECT_TRUE(WaitFor([&] { return Field(ControlId::Edit2)->text().startsWith(QStringLiteral("0,84147")); }));
    EXPECT_TRUE(Field(ControlId::Edit2)->hasFocus());
    EXPECT_EQ(Model().Focus(), ControlId::Edit2);
    Type(QStringLiteral("2"));
    // The 2 lands behind the sine's digits, which shows that focus and caret stayed usable after
    // the shortcut.
    EXPECT_TRUE(Field(ControlId::Edit2)->text().endsWith(QStringLiteral("2")));

    // A key of the hidden keypad: its digit goes to the target field (Re), and the
    // focus stays in the Im field, where the next digits go.
    FocusOn(Field(ControlId::Edit3));
    Key(Qt::Key_3, Qt::AltModifier, QStringLiteral("3"));
    EXPECT_TRUE(Field(ControlId::Edit3)->hasFocus());
    EXPECT_EQ(Model().Focus(), ControlId::Edit3);
    // The 2 typed before and the 3 from the hidden keypad stand side by side in the Re field,
    // although the focus is in the Im field.
    EXPECT_TRUE(Field(ControlId::Edit2)->text().endsWith(QStringLiteral("23")));
    Type(QStringLiteral("4"));
    EXPECT_EQ(Field(ControlId::Edit3)->text(), QStringLiteral("4"));
}

// ------------------------------------------------------------ clicks on check boxes and radio buttons

TEST_F(InteractionTest, CheckBoxesAndRadioButtonsReactAnywhereInTheirRectangles) {
    // Shows the keypad, whose target selector holds RadioButton3 to RadioButton6; they have to be
    // visible to be clicked.
    view->Action(ControlId::N1)->trigger();
    struct Case {
        ControlId control;
        bool toggles;
    };
    // Each group ends with its first button, so RadioButton1 and RadioButton3 are clicked after
    // another one was checked and the click itself has to check them.
    const Case cases[] = {{ControlId::CheckBox1, true},     {ControlId::CheckBox2, true},
                          {ControlId::RadioButton2, false}, {ControlId::RadioButton1, false},
                          {ControlId::RadioButton4, false}, {ControlId::RadioButton5, false},
                          {ControlId::RadioButton6, false}, {ControlId::RadioButton3, false}};
    for (const Case& c : cases) {
        QAbstractButton* button = Button(c.control);
        SCOPED_TRACE(button->objectName().toStdString());
        const bool before = Model().Form1.State(c.control).checked;
        // Three pixels in from the right edge, far beyond the caption's text.
        Click(button, QPoint(button->width() - 3, button->height() / 2));
        // A check box has to change to the opposite of its earlier state, while a radio button has
        // to be checked whatever it was before.
        EXPECT_EQ(Model().Form1.State(c.control).checked, c.toggles ? !before : true);
        EXPECT_EQ(button->isChecked(), Model().Form1.State(c.control).checked);
    }
}
