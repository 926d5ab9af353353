/*
 * Builds the calculator's three windows from Qt widgets and keeps them in step with TCalculator,
 * which holds the state. User events go in through Forward; the calculator answers by calling the
 * view, where Changed and Mirror copy its state back to the widgets. While mirroring_ is set, a
 * focus change is the program's own and is not reported to the calculator as the user's. Start has
 * to run before the rest is used, since it makes the calculator and then the widgets, and once
 * ended_ is set further changes are ignored.
 */
#include "ui/QtView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>
#include <map>
#include <vector>

#include "ui/AccessLetters.h"
#include "ui/Layout.h"
#include "ui/PlaneWidget.h"
#include "ui/ShownWindows.h"
#include "ui/Widgets.h"
#include "ui/WindowPlacement.h"

namespace Ui {

using Calc::ControlId;
using Calc::ControlKind;

// The length is passed along, so the text is not cut at a zero byte.
QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQt(const QString& text) { return text.toStdString(); }

// Every ampersand goes, so "&sin" gives "sin".
QString PlainCaption(const std::string& caption) {
    QString plain = ToQt(caption);
    plain.remove(QLatin1Char('&'));
    return plain;
}

namespace {

// The plane window's outer size as laid out, its frame and menu bar included.
constexpr int PlaneOuterWidth = 211;
constexpr int PlaneOuterHeight = 249;

// Setting an unchanged tooltip or accessible name still costs events, so every
// property is compared first.
void SetToolTip(QWidget* w, const QString& text) {
    // The comparison matters because Mirror runs for every control in MirrorAll and again at each
    // Changed.
    if (w->toolTip() != text) w->setToolTip(text);
}
void SetAccessibleName(QWidget* w, const QString& text) {
    if (w->accessibleName() != text) w->setAccessibleName(text);
}
void SetEnabled(QWidget* w, bool enabled) {
    if (w->isEnabled() != enabled) w->setEnabled(enabled);
}

// A main window whose close box ends the program as "&Выход" does.
class TMainWindow : public QMainWindow {
public:
    explicit TMainWindow(TQtView& view) : view_(view) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Once the view has ended, the click is not sent a second time.
        if (!view_.Ended()) view_.Forward([this] { view_.Calculator().Click(ControlId::N3); });
        event->accept();
    }
    bool focusNextPrevChild(bool next) override {
        // The view's own path is asked first; Qt's order serves only where that path has no
        // answer, as when the focus is in no widget of the chain.
        QWidget* to = view_.NextOnTabPath(QApplication::focusWidget(), next);
        if (to == nullptr) return QMainWindow::focusNextPrevChild(next);
        to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    TQtView& view_;
};

// The plane window hides on close; the calculator decides, through "&Закрыть (Esc)".
class TPlaneWindow : public QMainWindow {
public:
    explicit TPlaneWindow(TQtView& view) : view_(view) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps Qt from hiding the window by itself; it is hidden in
        // PlaneVisibilityChanged, when the calculator's own form is no longer visible.
        event->ignore();
        view_.Forward([this] { view_.Calculator().RunHandler("Plane.N1Click"); });
    }

private:
    TQtView& view_;
};

// The precision dialog closes only through its Ok handler (Esc and the close box too).
class TSetupDialog : public QDialog {
public:
    TSetupDialog(TQtView& view, QWidget* parent) : QDialog(parent), view_(view) {}
    // QDialog turns Esc into reject(), which would otherwise end the dialog while the calculator
    // still took it for open.
    void reject() override { Close(); }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The dialog ends later, in Changed, after the handler has hidden the calculator's form.
        event->ignore();
        Close();
    }

private:
    void Close() {
        view_.Forward([this] { view_.Calculator().RunHandler("Setup.Button1Click"); });
    }
    TQtView& view_;
};

void CentreOnScreen(QWidget* widget) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    // move() places the frame, so the frame's size is what is centred.
    const QSize size = widget->frameGeometry().size();
    // With an available area of 1920 x 1080 at the origin the centre is 959, 539, so a frame of
    // 300 x 200 goes to 809, 439.
    widget->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// An arrow key in a radio group makes Qt click the next button before it moves
// the focus there; that click reaches the calculator once the focus has moved,
// in the order of a mouse click.
class TRadioButton : public QRadioButton {
public:
    TRadioButton(TQtView& view, QWidget* parent) : QRadioButton(parent), view_(view) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The base class handles the key inside RadioKey, so a click it causes is held back until
        // the key press is finished.
        view_.RadioKey([&] { QRadioButton::keyPressEvent(event); });
    }

private:
    TQtView& view_;
};

// QMessageBox settles its size only as it is shown, so it is centred there.
class TCentredBox : public QMessageBox {
public:
    TCentredBox(Icon icon, const QString& text) : QMessageBox(icon, ApplicationTitle, text, QMessageBox::Ok) {}

protected:
    void showEvent(QShowEvent* event) override {
        // The base class goes first, because the size that is centred is settled there.
        QMessageBox::showEvent(event);
        CentreOnScreen(this);
    }
};

void ShowBox(QMessageBox::Icon icon, const std::string& text) {
    TCentredBox box(icon, ToQt(text));
    box.setObjectName(icon == QMessageBox::NoIcon ? QStringLiteral("Message") : QStringLiteral("FaultReport"));
    // exec() runs its own event loop, so the caller continues only after the box is closed, and
    // the box can live on the stack.
    box.exec();
}

}  // namespace

TQtView::TQtView() = default;

TQtView::~TQtView() {
    // The filter refers to this view, so it leaves the application before the windows are deleted.
    if (accessLetters_) qApp->removeEventFilter(accessLetters_.get());
    delete planeWindow_;
    delete mainWindow_;  // owns the dialog
}

// The order matters: the calculator comes first because the widgets' handlers call it, the main
// window precedes the dialog that it owns, and MirrorAll needs every widget in place. The window
// is placed before it is shown, so it does not appear elsewhere first, and the starting focus is
// set last.
void TQtView::Start() {
    calculator_ = std::make_unique<Calc::TCalculator>(*this);
    BuildMainWindow();
    BuildSetupDialog();
    BuildPlaneWindow();
    QObject::connect(qApp, &QApplication::focusChanged, mainWindow_,
                     [this](QWidget*, QWidget* now) { FocusMovedTo(now); });
    accessLetters_ = std::make_unique<TAccessLetters>(*this);
    qApp->installEventFilter(accessLetters_.get());
    MirrorAll();
    KeepWindowsShown();
    PlaceFrame(mainWindow_, QPoint(18, 60));
    mainWindow_->show();
    Widget(ControlId::Edit2)->setFocus();
}

// Runs a user's action and turns an exception into a fault report, since an exception must not
// travel through Qt's event loop. A standard exception shows its own text with a full stop added,
// so "Overflow" appears as "Overflow."; anything else gets the fixed text.
void TQtView::Forward(const std::function<void()>& event) {
    try {
        event();
    } catch (const std::exception& fault) {
        ShowFaultReport(std::string(fault.what()) + ".");
    } catch (...) {
        ShowFaultReport("Invalid floating point operation.");
    }
}

void TQtView::BuildMainWindow() {
    auto* window = new TMainWindow(*this);
    mainWindow_ = window;
    window->setObjectName(QStringLiteral("TForm1"));
    window->setWindowTitle(ToQt(Calc::Info(ControlId::MainWindow).caption));
    client_ = new QWidget(window);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(ClientWidth, ClientHeight);
    window->setCentralWidget(client_);
    // The window takes the size its layout asks for, so fixing the client area's size is enough to
    // resize the whole window, as Mirror does.
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);

    std::map<Container, QWidget*> containers{{Container::Client, client_}};
    // Tab order: siblings by their tab index, a container's children where it stands.
    std::map<QWidget*, std::vector<std::pair<int, QWidget*>>> siblings;

    for (const TPlacement& place : MainWindowLayout()) {
        // at() throws for a container not yet made, so the layout has to list a container before
        // its children.
        QWidget* parent = containers.at(place.parent);
        QWidget* widget = nullptr;
        const QString caption = place.caption ? ToQt(place.caption) : QString();
        if (!place.control) {
            // An entry without a control is told apart by the start of its name; what is neither a
            // label nor a group box becomes a panel.
            if (QString(place.name).startsWith("Label")) {
                auto* label = new QLabel(caption, parent);
                widget = label;
            } else if (QString(place.name).startsWith("GroupBox")) {
                widget = new QGroupBox(caption, parent);
                containers[QString(place.name) == "GroupBox1" ? Container::GroupBox1 : Container::GroupBox2] = widget;
            } else {
                auto* panel = new QFrame(parent);
                panel->setFrameShape(QFrame::Panel);
                panel->setFrameShadow(QFrame::Raised);
                widget = panel;
                containers[Container::Panel1] = widget;
            }
            // Without a caption the entry's own name serves, so an assistive tool still has
            // something to read.
            widget->setAccessibleName(caption.isEmpty() ? QString(place.name) : caption);
        } else {
            const ControlId id = *place.control;
            switch (Calc::Info(id).kind) {
                case ControlKind::Field: widget = new TNumberEdit(*this, id, parent); break;
                case ControlKind::SpinBox: widget = new TSpinBox(*this, id, parent); break;
                case ControlKind::CheckBox: {
                    auto* box = new QCheckBox(parent);
                    // Qt has already toggled the mark when clicked arrives, so Mirror afterwards
                    // sets it to what the calculator decided. A mark set by setChecked does not
                    // emit clicked.
                    QObject::connect(box, &QCheckBox::clicked, box, [this, id] {
                        Forward([this, id] { calculator_->Click(id); });
                        Mirror(id);
                    });
                    widget = box;
                    break;
                }
                case ControlKind::RadioButton: {
                    auto* radio = new TRadioButton(*this, parent);
                    QObject::connect(radio, &QRadioButton::clicked, radio, [this, id] { RadioClicked(id); });
                    widget = radio;
                    break;
                }
                default: {
                    auto* button = new QPushButton(parent);
                    button->setAutoDefault(false);
                    QObject::connect(button, &QPushButton::clicked, button,
                                     [this, id] { Forward([this, id] { calculator_->Click(id); }); });
                    widget = button;
                    break;
                }
            }
            widgets_[static_cast<std::size_t>(id)] = widget;
        }
        widget->setObjectName(QString(place.name));
        widget->setGeometry(place.left, place.top, place.width, place.height);
        // Entries with a negative index stay out of the lists and so out of the Tab path.
        if (place.tab >= 0) siblings[parent].push_back({place.tab, widget});
    }

    std::vector<QWidget*> chain;
    // Walks depth first, putting a container's children where the container stands. With A at 0, a
    // group box at 1 holding B and C, and D at 2, the chain is A, B, C, D. A container enters the
    // chain itself only if it has no children that take the focus. The map keeps its references
    // valid while the recursion adds entries.
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        auto& list = siblings[parent];
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [tab, widget] : list) {
            if (siblings.count(widget)) {
                walk(widget);
            } else {
                chain.push_back(widget);
            }
        }
    };
    walk(client_);
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    // NextOnTabPath walks this chain, because Qt's own order knows nothing of the rules for radio
    // groups and for controls outside the client area.
    tabChain_ = chain;

    for (ControlId id : {ControlId::Close1, ControlId::N2, ControlId::N1, ControlId::N3}) {
        QAction* action = window->menuBar()->addAction(ToQt(Calc::Info(id).caption));
        action->setObjectName(QString(Calc::Info(id).name));
        QObject::connect(action, &QAction::triggered, window,
                         [this, id] { Forward([this, id] { calculator_->Click(id); }); });
        // Menu items are kept apart from widgets_, so Mirror finds no widget for them and leaves
        // them alone.
        actions_[static_cast<std::size_t>(id)] = action;
    }
}

void TQtView::BuildSetupDialog() {
    // The main window is the parent, so it must exist by now, and deleting it deletes the dialog
    // too.
    auto* dialog = new TSetupDialog(*this, mainWindow_);
    setupDialog_ = dialog;
    dialog->setObjectName(QStringLiteral("TForm2"));
    dialog->setWindowTitle(ToQt(Calc::Info(ControlId::Setup).caption));
    dialog->setModal(true);
    dialog->setFixedSize(196, 128);
    auto* label = new QLabel(QStringLiteral("Точность округления"), dialog);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(16, 8, 140, 16);
    auto* spin = new TSpinBox(*this, ControlId::SetupSpinEdit1, dialog);
    spin->setObjectName(QStringLiteral("SpinEdit1"));
    spin->setGeometry(16, 32, 145, 26);
    spin->setAccessibleName(QStringLiteral("Точность округления"));
    auto* ok = new QPushButton(ToQt(Calc::Info(ControlId::SetupButton1).caption), dialog);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(80, 72, 81, 33);
    // Enter in the spin edit must not press "Ok".
    ok->setAutoDefault(false);
    ok->setDefault(false);
    ok->setAccessibleName(QStringLiteral("Ok"));
    QObject::connect(ok, &QPushButton::clicked, ok,
                     [this] { Forward([this] { calculator_->Click(ControlId::SetupButton1); }); });
    QWidget::setTabOrder(spin, ok);
    widgets_[static_cast<std::size_t>(ControlId::SetupSpinEdit1)] = spin;
    widgets_[static_cast<std::size_t>(ControlId::SetupButton1)] = ok;
}

void TQtView::BuildPlaneWindow() {
    auto* window = new TPlaneWindow(*this);
    planeWindow_ = window;
    window->setObjectName(QStringLiteral("TForm3"));
    window->setWindowTitle(ToQt(Calc::Info(ControlId::Plane).caption));
    window->setToolTip(ToQt(Calc::Info(ControlId::Plane).hint));
    planeWidget_ = new TPlaneWidget(*this, window);
    planeWidget_->setObjectName(QStringLiteral("PlaneArea"));
    planeWidget_->setToolTip(ToQt(Calc::Info(ControlId::Plane).hint));
    window->setCentralWidget(planeWidget_);
    QAction* close = window->menuBar()->addAction(ToQt(Calc::Info(ControlId::PlaneN1).caption));
    close->setObjectName(QStringLiteral("N1"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut holds for this window alone, so Esc in the other windows does not close the
    // plane.
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window,
                     [this] { Forward([this] { calculator_->RunHandler("Plane.N1Click"); }); });
    actions_[static_cast<std::size_t>(ControlId::PlaneN1)] = close;
    // The outer size is given to the window as its plain size for now. PlaneVisibilityChanged
    // compares against it to see whether another size was set before the first showing.
    window->resize(PlaneOuterWidth, PlaneOuterHeight);
}

bool TQtView::OwnsWindow(const QWidget* window) const {
    return window != nullptr && (window == mainWindow_ || window == setupDialog_ || window == planeWindow_);
}

// Looks through the controls in the order of their ids and returns the first match, so a letter
// used twice goes to the lower id. Only enabled items and buttons of the given window take part.
// The letter has to be in lower case, as AccessLetterOf gives it.
std::optional<ControlId> TQtView::AccessLetterTarget(const QWidget* window, QChar letter) const {
    for (int i = 0; i < Calc::ControlCount; ++i) {
        const auto id = static_cast<ControlId>(i);
        QString caption;
        if (const QAction* action = Action(id)) {
            // An action made by the menu bar's addAction has that bar as its parent, which leads
            // to the window it belongs to.
            const auto* bar = qobject_cast<const QWidget*>(action->parent());
            if (bar == nullptr || bar->window() != window || !action->isEnabled()) continue;
            caption = action->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(Widget(id))) {
            if (button->window() != window || !button->isEnabled()) continue;
            caption = button->text();
        } else {
            continue;
        }
        // A caption without an access letter gives an empty optional, which equals no letter.
        if (AccessLetterOf(caption) == letter) return id;
    }
    return std::nullopt;
}

namespace {

// A control the focus may go to by Tab: one that a user can see, so enabled,
// shown and not lying outside the client area (the hidden keypad column).
bool OnTabPath(const QWidget* widget, const QWidget* client) {
    // The path itself decides what Tab reaches: Qt leaves some radio buttons
    // without Qt::TabFocus, which kept the keypad's target selector off the path.
    if (!widget->isEnabled() || !widget->isVisible() || widget->focusPolicy() == Qt::NoFocus) return false;
    // The place is reckoned in the client area's coordinates whatever the parent. In a client area
    // 562 wide, a button that starts at x = 570 does not intersect it and is passed over.
    const QRect place(widget->mapTo(client, QPoint(0, 0)), widget->size());
    return client->rect().intersects(place);
}

// The radio buttons of one group share their parent.
bool SameRadioGroup(const QWidget* a, const QWidget* b) {
    return qobject_cast<const QRadioButton*>(a) != nullptr && qobject_cast<const QRadioButton*>(b) != nullptr &&
           a->parentWidget() == b->parentWidget();
}

}  // namespace

// Finds where Tab or Shift+Tab goes from a widget, treating a radio group as one stop. It returns
// null when the widget is not on the chain or nothing on the chain can take the focus.
QWidget* TQtView::NextOnTabPath(QWidget* from, bool forward) const {
    const auto count = static_cast<std::ptrdiff_t>(tabChain_.size());
    if (count == 0) return nullptr;
    std::ptrdiff_t at = -1;
    // The focus can be in a child of a listed widget, such as the line edit inside a spin box, so
    // the search climbs through the parents.
    for (QWidget* w = from; w != nullptr && at < 0; w = w->parentWidget()) {
        const auto found = std::find(tabChain_.begin(), tabChain_.end(), w);
        if (found != tabChain_.end()) at = found - tabChain_.begin();
    }
    if (at < 0) return nullptr;
    // Adding the count keeps the step back from 0 from going negative: with five widgets, (0 - 1 +
    // 5) % 5 is 4, and the step forward from 4 gives 0.
    const auto step = [count, forward](std::ptrdiff_t i) { return ((forward ? i + 1 : i - 1) + count) % count; };
    const auto item = [this](std::ptrdiff_t i) { return tabChain_[static_cast<std::size_t>(i)]; };
    // A group is one stop: step past the buttons of the group the focus is in.
    std::ptrdiff_t i = step(at);
    // This loop moves only when the starting widget is a radio button. The bound on the steps ends
    // it when the whole chain is one group.
    for (std::ptrdiff_t steps = 1; steps < count && SameRadioGroup(item(i), item(at)); ++steps) i = step(i);
    // Each place is tried at most once, so the search ends even if every control is disabled or
    // hidden.
    for (std::ptrdiff_t steps = 0; steps < count; ++steps, i = step(i)) {
        QWidget* candidate = item(i);
        if (qobject_cast<QRadioButton*>(candidate) == nullptr) {
            if (OnTabPath(candidate, client_)) return candidate;
            continue;
        }
        // A radio group is entered at its selected button, or at its first one the
        // focus may take when none is selected.
        QWidget* entry = nullptr;
        // The whole chain is searched rather than the part ahead, so a group is entered at the
        // same button from either direction.
        for (QWidget* member : tabChain_) {
            if (!SameRadioGroup(member, candidate) || !OnTabPath(member, client_)) continue;
            if (entry == nullptr) entry = member;
            if (static_cast<QRadioButton*>(member)->isChecked()) {
                entry = member;
                break;
            }
        }
        // A group with no button to enter is skipped one button at a time, each giving the same
        // empty result, until the next widget is reached.
        if (entry != nullptr) return entry;
    }
    return nullptr;
}

void TQtView::RadioClicked(ControlId id) {
    // A click made while an arrow key is handled is only remembered; RadioKey sends it on once Qt
    // has moved the focus.
    if (radioKey_) {
        deferredClick_ = id;
        return;
    }
    Forward([this, id] { calculator_->Click(id); });
    // Qt has already changed the button's mark, so it is brought back to the calculator's state,
    // which may differ after a fault.
    Mirror(id);
}

void TQtView::RadioKey(const std::function<void()>& press) {
    radioKey_ = true;
    press();
    // Cleared before the remembered click is sent, or RadioClicked would only put it off again.
    radioKey_ = false;
    if (deferredClick_) {
        const ControlId id = *deferredClick_;
        // Emptied before the click runs, because the click can open a modal box, and keys handled
        // meanwhile must not find the old one.
        deferredClick_.reset();
        RadioClicked(id);
    }
}

void TQtView::FocusMovedTo(QWidget* now) {
    // A focus change made by the program is not the user's, and a null widget means that no widget
    // of the program has the focus; neither is passed on.
    if (mirroring_ || now == nullptr || ended_) return;
    for (int i = 0; i < Calc::ControlCount; ++i) {
        QWidget* widget = widgets_[static_cast<std::size_t>(i)];
        if (widget == nullptr) continue;
        // For a compound widget such as a spin box the focus arrives at an inner child, so its
        // ancestors count as well.
        if (widget == now || widget->isAncestorOf(now)) {
            const auto id = static_cast<ControlId>(i);
            // The calculator is told only of a change, so focus that it already has on record does
            // not run its handlers again.
            if (calculator_->Focus() != id) Forward([&] { calculator_->MoveFocusTo(id); });
            return;
        }
    }
}

// Copies one control's state from the calculator to its widget. The main window's id stands for
// the width of the client area. An id without a widget does nothing.
void TQtView::Mirror(ControlId id) {
    QWidget* widget = Widget(id);
    const Calc::TCalculator& calc = *calculator_;
    if (id == ControlId::MainWindow) {
        if (client_->width() != calc.Form1.ClientWidth()) {
            client_->setFixedSize(calc.Form1.ClientWidth(), ClientHeight);
            // The keypad widens the window: it must not grow off its screen.
            mainWindow_->layout()->activate();
            KeepOnScreen(mainWindow_);
        }
        return;
    }
    if (widget == nullptr) return;
    // With signals on, text or a mark written here would come back as the user's edit. The earlier
    // state is kept and restored at the end, so a widget that was already blocked stays so.
    const bool blocked = widget->blockSignals(true);
    if (auto* edit = dynamic_cast<TNumberEdit*>(widget)) {
        edit->Show(calc.Form1.Box(id));
        SetToolTip(edit, ToQt(calc.Form1.State(id).hint));
        SetAccessibleName(edit, ToQt(calc.Form1.State(id).hint));
    } else if (auto* spin = dynamic_cast<TSpinBox*>(widget)) {
        // The dialog's spin box belongs to another form, so it takes no hint from Form1 and keeps
        // the accessible name it was built with.
        const bool dialog = id == ControlId::SetupSpinEdit1;
        spin->Show(calc.Box(id));
        if (!dialog) {
            SetToolTip(spin, ToQt(calc.Form1.State(id).hint));
            SetAccessibleName(spin, ToQt(calc.Form1.State(id).hint));
        }
    } else if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        // The dialog's button has no state in Form1 and keeps the caption it was built with.
        if (id != ControlId::SetupButton1) {
            const Calc::TControlState& state = calc.Form1.State(id);
            const QString caption = ToQt(state.caption);
            if (button->text() != caption) button->setText(caption);
            SetToolTip(button, ToQt(state.hint));
            SetEnabled(button, state.enabled);
            const QString plain = PlainCaption(state.caption);
            // A button with no caption is announced by its hint.
            SetAccessibleName(button, plain.isEmpty() ? ToQt(state.hint) : plain);
            if (button->isCheckable() && button->isChecked() != state.checked) button->setChecked(state.checked);
        }
    }
    widget->blockSignals(blocked);
}

void TQtView::MirrorAll() {
    if (!calculator_ || ended_) return;
    // Set around the whole pass, so that focus Qt moves away from a control disabled here is not
    // taken for the user's move.
    mirroring_ = true;
    for (int i = 0; i < Calc::ControlCount; ++i) Mirror(static_cast<ControlId>(i));
    mirroring_ = false;
}

void TQtView::ShowMessage(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void TQtView::ShowFaultReport(const std::string& text) { ShowBox(QMessageBox::Critical, text); }

void TQtView::ShowSetupModal() {
    // The dialog's fields are brought up to date before it appears.
    MirrorAll();
    Widget(ControlId::SetupSpinEdit1)->setFocus();
    PlaceFrame(setupDialog_, QPoint(200, 99));
    // Returns only after the dialog is done, which Changed brings about when the calculator hides
    // its form.
    setupDialog_->exec();
}

void TQtView::PlaneVisibilityChanged() {
    if (calculator_->Form3.Visible()) {
        if (!planePlaced_) {
            // The outer frame at 575, 270 with 211 x 249 pixels; a size the window
            // was given while hidden is kept. Shown again, it stays where it was.
            const bool laidOut = planeWindow_->size() == QSize(PlaneOuterWidth, PlaneOuterHeight);
            // Without a size the placement leaves the window's present size alone. A window still
            // at 211 x 249 gets these numbers as its outer size, frame included.
            PlaceFrame(planeWindow_, QPoint(575, 270),
                       laidOut ? std::optional<QSize>(QSize(PlaneOuterWidth, PlaneOuterHeight)) : std::nullopt);
            planePlaced_ = true;
        }
        planeWindow_->show();
    } else {
        planeWindow_->hide();
    }
}

void TQtView::RaisePlane() {
    // raise() changes only the stacking order; activateWindow() asks for the keyboard focus too.
    planeWindow_->raise();
    planeWindow_->activateWindow();
}

// update() schedules a paint instead of painting at once, so several requests in a row end in one.
void TQtView::RepaintPlane() { planeWidget_->update(); }

void TQtView::FocusChanged(ControlId control) {
    // The plane widget belongs to the last window built, so its presence means that all the others
    // exist.
    if (planeWidget_ == nullptr) return;
    QWidget* widget = Widget(control);
    if (widget != nullptr && !widget->hasFocus()) {
        // setFocus reports through focusChanged before it returns, so the flag around it is enough
        // to keep FocusMovedTo from sending the move back to the calculator.
        mirroring_ = true;
        widget->setFocus();
        mirroring_ = false;
    }
}

void TQtView::MainWindowClosed() {
    if (ended_) return;
    // Set before the windows are hidden, because hiding moves the focus and FocusMovedTo must not
    // call the calculator any more. A second call returns above, so onEnded runs once.
    ended_ = true;
    setupDialog_->hide();
    planeWindow_->hide();
    mainWindow_->hide();
    if (onEnded) onEnded();
}

void TQtView::Changed(ControlId control) {
    // FormCreate runs while the calculator is being made, before any widget exists.
    if (ended_ || client_ == nullptr || planeWidget_ == nullptr) return;
    if (control == ControlId::Setup) {
        // done() ends the exec() that ShowSetupModal is waiting in. The check for visibility
        // leaves a dialog that is not open alone.
        if (!calculator_->Form2.Visible() && setupDialog_->isVisible()) setupDialog_->done(0);
        return;
    }
    // The flag is put back rather than cleared, so a change that arrives while it is already set
    // does not lift the outer guard early.
    const bool wasMirroring = mirroring_;
    mirroring_ = true;
    Mirror(control);
    mirroring_ = wasMirroring;
}

}  // namespace Ui
