/*
 * Acts out script steps on live widgets with key events, mouse clicks and the clipboard, then
 * reads the outcome from the same widgets. An action usually focuses its control or activates its
 * window, sends the input and ends in Settle(), which runs events until painting stops, so that
 * the next read sees the finished state. Settle() relies on the count that PaintCounter keeps for
 * the plane widget. TakeMessageBox() and CloseSetup() are for the caller: no action here closes a
 * message box by itself.
 */
#include "QtDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include "ScriptLexer.h"
#include "ui/PlaneWidget.h"
#include "ui/QtView.h"
#include "ui/Widgets.h"

namespace CalcScript {

using Calc::ControlId;
using Calc::ControlKind;
using Ui::FromQt;
using Ui::ToQt;

namespace {

// Enough passes for posted events, window-system events and the paints they
// cause; the loops below end earlier as soon as their condition holds.
constexpr int EventPassLimit = 50;

// Counts the paint events of the widget it is installed on. The count lives outside, held by
// reference, and must outlive this object.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& count) : count_(count) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count_;
        // The base filter returns false, so the event still reaches the widget and the painting
        // takes place.
        return QObject::eventFilter(watched, event);
    }

private:
    int& count_;
};

// Tests the condition before each pass, so one that already holds costs no event processing. The
// bound is a number of passes, not a time: processEvents() does not wait for events to arrive.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int pass = 0; pass < EventPassLimit && !condition(); ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Tested once more, because the last pass may have made it true.
    return condition();
}

bool InDialog(ControlId id) { return id == ControlId::SetupSpinEdit1 || id == ControlId::SetupButton1; }

bool IsMenuItem(ControlId id) { return Calc::Info(id).kind == ControlKind::MenuItem; }

// toUcs4() joins a surrogate pair into one value, so a character beyond U+FFFF yields its full
// code point. An empty string yields 0.
char32_t CodePoint(const QString& character) {
    const QList<uint> points = character.toUcs4();
    return points.isEmpty() ? 0 : points.front();
}

// Where a click lands: a check box or radio button reacts only on its indicator
// and label, which need not cover the widget's centre.
QPoint ClickPoint(QAbstractButton* button) {
    // SE_PushButtonContents doubles as the mark for "neither check box nor radio button", which
    // gets its plain centre.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button) != nullptr) element = QStyle::SE_CheckBoxClickRect;
    if (qobject_cast<QRadioButton*>(button) != nullptr) element = QStyle::SE_RadioButtonClickRect;
    if (element == QStyle::SE_PushButtonContents) return button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // The style needs the label's text to size the area. For a box 200 wide whose indicator and
    // label fill x 0 to 79, the click lands at x 39 instead of 99.
    const QRect area = button->style()->subElementRect(element, &option, button) & button->rect();
    return area.isEmpty() ? button->rect().center() : area.center();
}

}  // namespace

// The counter is installed after Start(), so earlier paints are not counted. The wait for
// activation is bounded, and the final Settle() lets the first layout and paints finish.
QtDriver::QtDriver() : view_(std::make_unique<Ui::TQtView>()) {
    // Closing the main window ends this scenario's windows, not the runner.
    view_->onEnded = [] {};
    view_->Start();
    paintCounter_ = std::make_unique<PaintCounter>(paints_);
    view_->PlaneWidget()->installEventFilter(paintCounter_.get());
    WaitFor([this] { return view_->MainWindow()->isActiveWindow(); });
    Settle();
}

QtDriver::~QtDriver() {
    view_.reset();
    // The counter refers to paints_, so it goes while that member still exists.
    paintCounter_.reset();
    // Deletions put off with deleteLater() may otherwise wait for an event loop to regain control.
    // Asking for them by type, after the view is gone, runs them now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The three windows have accessors of their own. Menu items are actions, not widgets, which is why
// Click(), Enabled(), Visible(), Caption() and Hint() branch them off first.
QWidget* QtDriver::WidgetOf(ControlId control) const {
    switch (control) {
        case ControlId::MainWindow: return view_->MainWindow();
        case ControlId::Setup: return view_->SetupDialog();
        case ControlId::Plane: return view_->PlaneWindow();
        default: return view_->Widget(control);
    }
}

QMessageBox* QtDriver::ActiveMessageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

void QtDriver::TakeMessageBox(QMessageBox* box) {
    ShownMessage message;
    message.text = FromQt(box->text());
    // An unexpected icon is kept as a number: QMessageBox::Warning becomes "message box with icon
    // 2".
    switch (box->icon()) {
        case QMessageBox::NoIcon: message.kind = ShownMessage::Kind::Plain; break;
        case QMessageBox::Critical: message.kind = ShownMessage::Kind::Fault; break;
        default:
            message.kind = ShownMessage::Kind::Other;
            message.other = "message box with icon " + std::to_string(static_cast<int>(box->icon()));
            break;
    }
    // Queued before the box is closed, so it stays ahead of any message that closing sets off.
    messages_.push_back(message);
    // A box without an OK button is ended directly, so it cannot stay open and block the script.
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->done(0);
    }
}

void QtDriver::CloseSetup() {
    QDialog* dialog = view_->SetupDialog();
    if (dialog->isVisible()) dialog->reject();
    // Should the close box not close it, end its loop anyway: the windows go next.
    if (dialog->isVisible()) dialog->done(0);
}

void QtDriver::Settle() {
    // Until a pass paints nothing more: a resize or repaint request has been drawn.
    for (int pass = 0; pass < EventPassLimit; ++pass) {
        // The first pass never ends the loop, since its events may only have requested a repaint.
        // If the count goes from 3 to 4 in pass 0 and to 5 in pass 1, an unchanged 5 in pass 2
        // ends it.
        const int before = paints_;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (pass > 0 && paints_ == before) break;
    }
}

void QtDriver::FocusControl(ControlId control) {
    QWidget* widget = WidgetOf(control);
    // The window comes first because hasFocus() is true only for a widget in the active window.
    QWidget* window = widget->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        WaitFor([window] { return window->isActiveWindow(); });
    }
    // Not the Tab reason: a line edit focused by Tab selects its whole text.
    if (!widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
}

// Tells a keypad control by position: it is hidden when its left edge lies at or past the client's
// right edge. With a client 300 wide, x 300 is hidden and x 299 is not. A widget outside the main
// client area is never on that column, and mapTo() needs the ancestor that the check ensures.
bool QtDriver::OnHiddenKeypadColumn(ControlId control) const {
    QWidget* widget = view_->Widget(control);
    QWidget* client = view_->MainWindow()->centralWidget();
    if (widget == nullptr || !client->isAncestorOf(widget)) return false;
    return widget->mapTo(client, QPoint(0, 0)).x() >= client->width();
}

// ------------------------------------------------------------ actions

void QtDriver::Type(ControlId control, const std::string& text) {
    FocusControl(control);
    // Looked up once, so the whole text goes to this widget even if a key moves the focus.
    QWidget* widget = WidgetOf(control);
    for (const std::string& character : Characters(text)) {
        const QString typed = ToQt(character);
        // Backspace and Return are single bytes too, so they are picked out before the one-byte
        // branch. In UTF-8 one byte means ASCII; "é" takes two and goes to the last branch with
        // code point 0xE9.
        if (character == "\b") {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Backspace, QStringLiteral("\x08"), Qt::NoModifier);
        } else if (character == "\r") {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
        } else if (character.size() == 1) {
            QTest::keyClick(widget, character[0]);
        } else {
            // QTest::keyClick takes ASCII only; a key beyond it carries its code point.
            const auto code = static_cast<int>(CodePoint(typed));
            QTest::sendKeyEvent(QTest::Click, widget, static_cast<Qt::Key>(code), typed, Qt::NoModifier);
        }
    }
    Settle();
}

namespace {

// The line edit that holds a field's or a spin box's text.
QLineEdit* EditOf(QWidget* widget) {
    // Widgets without a line edit give null, and SetCaret(), Select() and Paste() then leave the
    // selection alone.
    if (auto* spin = dynamic_cast<Ui::TSpinBox*>(widget)) return spin->Edit();
    return qobject_cast<QLineEdit*>(widget);
}

}  // namespace

void QtDriver::SetCaret(ControlId field, int position) {
    FocusControl(field);
    if (QLineEdit* edit = EditOf(WidgetOf(field))) edit->setCursorPosition(position);
    Settle();
}

void QtDriver::Select(ControlId field, int from, int to) {
    FocusControl(field);
    // setSelection() takes a start and a length: from 2 to 5 gives length 3. From 5 to 2 gives -3,
    // which selects backwards and leaves the caret at 2.
    if (QLineEdit* edit = EditOf(WidgetOf(field))) edit->setSelection(from, to - from);
    Settle();
}

void QtDriver::Paste(ControlId control, const std::string& text, bool wholeText) {
    FocusControl(control);
    QWidget* widget = WidgetOf(control);
    if (wholeText) {
        if (QLineEdit* edit = EditOf(widget)) edit->selectAll();
    }
    // Through the clipboard and the paste key, as the user pastes.
    QGuiApplication::clipboard()->setText(ToQt(text));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    Settle();
}

std::string QtDriver::ClickRefusal(ControlId control) {
    const bool open = SetupOpen();
    // A dialog control needs the dialog open and any other control needs it closed, so a mismatch
    // is the refusal. A main window button while it is open gives true != false and the first
    // reason.
    if (open != InDialog(control)) return open ? "the precision dialog is open" : "the precision dialog is not open";
    // The plane window's control depends on that window alone, so the keypad and enabled checks
    // are not reached.
    if (control == ControlId::PlaneN1) return view_->PlaneWindow()->isVisible() ? "" : "the plane window is hidden";
    if (OnHiddenKeypadColumn(control)) return "the keypad is hidden";
    if (!Enabled(control)) return "the control is disabled";
    return "";
}

void QtDriver::Click(ControlId control) {
    if (IsMenuItem(control)) {
        // Triggered directly, without opening the menu.
        view_->Action(control)->trigger();
    } else {
        auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
        if (button == nullptr) {
            // A field or spin box: the click only gives it the focus.
            FocusControl(control);
            Settle();
            return;
        }
        // Only the window is activated here. Whether the button takes the focus is left to the
        // click and the button's focus policy.
        QWidget* window = button->window();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            WaitFor([window] { return window->isActiveWindow(); });
        }
        // If the handler opens a box with its own event loop, this call returns only after that
        // box is closed, and Settle() runs after that.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, ClickPoint(button));
    }
    Settle();
}

bool QtDriver::RunHandler(const std::string& name) {
    bool found = false;
    // The result comes back through a captured local, so this relies on Forward() running the
    // function before it returns.
    view_->Forward([&] { found = view_->Calculator().RunHandler(name); });
    Settle();
    return found;
}

void QtDriver::SetSpin(ControlId spin, int value) {
    FocusControl(spin);
    auto* box = dynamic_cast<Ui::TSpinBox*>(WidgetOf(spin));
    // stepBy() is relative, so the distance from the box's base is passed: base 10 and value 7
    // give stepBy(-3).
    if (box != nullptr) box->stepBy(value - box->StepBase());
    Settle();
}

// Sends the focus-out event alone, so the box handles being left while the focus itself does not
// move.
void QtDriver::Leave(ControlId spin) {
    QFocusEvent event(QEvent::FocusOut);
    QCoreApplication::sendEvent(WidgetOf(spin), &event);
    Settle();
}

void QtDriver::ResizePlane(int clientWidth, int clientHeight) {
    QMainWindow* window = view_->PlaneWindow();
    QWidget* client = view_->PlaneWidget();
    const QSize target(clientWidth, clientHeight);
    // A hidden window is laid out only on request: do it, to know the frame's share.
    window->layout()->invalidate();
    window->layout()->activate();
    for (int attempt = 0; attempt < 4 && client->size() != target; ++attempt) {
        // Window size minus client size is the frame's share. A 320x260 window with a 300x200
        // client and a 400x300 target becomes 420x360. The new layout may change that share, hence
        // the repeat, which is bounded because a size limit can keep the target out of reach.
        window->resize(window->size() + target - client->size());
        window->layout()->invalidate();
        window->layout()->activate();
        Settle();
    }
    Settle();
}

void QtDriver::CloseSetupByCloseBox() {
    // As the window manager closes a window: a close request through the window system.
    QDialog* dialog = view_->SetupDialog();
    // The native handle exists only once the window has been created; without it the dialog is
    // closed through the widget.
    if (QWindow* window = dialog->windowHandle()) {
        window->close();
    } else {
        dialog->close();
    }
    Settle();
}

void QtDriver::PressEscapeInSetup() {
    QDialog* dialog = view_->SetupDialog();
    QWidget* focus = dialog->focusWidget();
    // With no focused child, the key goes to the dialog itself.
    QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Escape);
    Settle();
}

// ------------------------------------------------------------ reads

std::string QtDriver::Text(ControlId control) {
    QWidget* widget = WidgetOf(control);
    if (auto* spin = dynamic_cast<Ui::TSpinBox*>(widget)) return FromQt(spin->ShownText());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return FromQt(edit->text());
    return "";
}

bool QtDriver::Enabled(ControlId control) {
    if (IsMenuItem(control)) return view_->Action(control)->isEnabled();
    return WidgetOf(control)->isEnabled();
}

bool QtDriver::Checked(ControlId control) {
    auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
    // A control that is not a button counts as unchecked.
    return button != nullptr && button->isChecked();
}

bool QtDriver::Visible(ControlId control) {
    if (IsMenuItem(control)) return view_->Action(control)->isVisible();
    QWidget* widget = WidgetOf(control);
    if (widget->isWindow()) return widget->isVisible();
    // Visibility is asked relative to the window, so a control in a closed window can still count
    // as visible. Qt does not treat a key beyond the window's edge as hidden, so that is tested
    // separately.
    return widget->isVisibleTo(widget->window()) && !OnHiddenKeypadColumn(control);
}

std::string QtDriver::Caption(ControlId control) {
    if (IsMenuItem(control)) return FromQt(view_->Action(control)->text());
    QWidget* widget = WidgetOf(control);
    if (widget->isWindow()) return FromQt(widget->windowTitle());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQt(button->text());
    return "";  // fields and spin boxes have no caption
}

std::string QtDriver::Hint(ControlId control) {
    if (IsMenuItem(control)) {
        // An action without a tool tip of its own reports its text without the
        // access letter; only a tool tip actually set is a hint.
        QAction* action = view_->Action(control);
        // Rebuilds the default tool tip for comparison: "&Open..." becomes "&Open", then "Open". A
        // tool tip equal to that text reads as no hint.
        QString plain = action->text();
        plain.remove(QLatin1String("..."));
        plain.remove(QLatin1Char('&'));
        return action->toolTip() == plain.trimmed() ? std::string() : FromQt(action->toolTip());
    }
    return FromQt(WidgetOf(control)->toolTip());
}

int QtDriver::ClientWidth() { return view_->MainWindow()->centralWidget()->width(); }

std::string QtDriver::Focus() {
    // While the dialog is open it holds the focus of interest; focusWidget() also answers when the
    // window is not active.
    QWidget* window = SetupOpen() ? static_cast<QWidget*>(view_->SetupDialog()) : view_->MainWindow();
    QWidget* focus = window->focusWidget();
    if (focus == nullptr) return "none";
    for (int i = 0; i < Calc::ControlCount; ++i) {
        QWidget* widget = view_->Widget(static_cast<ControlId>(i));
        // The focus may sit on an inner part, such as a spin box's line edit, so an ancestor
        // counts as a match. The first match in id order wins.
        if (widget != nullptr && (widget == focus || widget->isAncestorOf(focus)))
            return Calc::Info(static_cast<ControlId>(i)).name;
    }
    return "widget " + FromQt(focus->objectName());
}

std::optional<PlaneVector> QtDriver::LastPlaneVector() {
    const Ui::TPlaneWidget* plane = view_->PlaneWidget();
    if (!plane->lastVectorDrawn) return std::nullopt;
    return PlaneVector{plane->lastVectorEnd.x(), plane->lastVectorEnd.y()};
}

// The dialog's visibility is the single test of its being open, shared by ClickRefusal() and
// Focus().
bool QtDriver::SetupOpen() { return view_->SetupDialog()->isVisible(); }

const Calc::TCalculator& QtDriver::Model() { return view_->Calculator(); }

}  // namespace CalcScript
