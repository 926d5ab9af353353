// Key plus repaint: one key typed into the calculator's Re field and the repaint it
// causes, on an X server (platform xcb, windows shown and exposed), beside the
// floor window's line edit measured in the same run. Run it through
// bench/key-bench.sh, which gives it a private Xvfb with a window manager.
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "floor/FloorWindow.h"
#include "ui/Application.h"
#include "ui/QtView.h"

namespace {

constexpr int KeysPerRound = 400;
constexpr int Rounds = 15;

// Counts the paint events delivered to one window and the widgets inside it.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* window) {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
    }
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct TSubject {
    const char* name;
    QWidget* window;
    QLineEdit* field;
    TPaintCounter* counter;
    std::vector<double> microseconds{};  // per key, one entry a round
    std::vector<double> keyAlone{};      // of that, the key event's delivery alone
    long keys = 0;
    long paints = 0;
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "ui_key_bench: FAIL: %s\n", message.c_str());
    std::exit(1);
}

// Gives the window the focus, as a user typing into its field would, and lets
// the repaints of the activation pass before the clock starts.
void Activate(const TSubject& subject) {
    subject.window->activateWindow();
    subject.window->raise();
    if (!QTest::qWaitForWindowActive(subject.window, 5000))
        Fail(std::string("the ") + subject.name + " window did not become active");
    subject.field->setFocus(Qt::OtherFocusReason);
    QTest::qWait(50);
}

// One round: a digit and Backspace alternately. After each key the posted
// events run and the window's update request is delivered at once, so the
// widgets the key changed are painted and flushed; the round trip to the X
// server (QGuiApplication::sync) waits until the server has the pixels.
void Round(TSubject& subject) {
    Activate(subject);
    const QString start = subject.field->text();
    const long paintsBefore = subject.counter->paints;
    qint64 keyNanoseconds = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < KeysPerRound; ++i) {
        const long before = subject.counter->paints;
        const bool digit = i % 2 == 0;
        const qint64 keyStart = timer.nsecsElapsed();
        QTest::keyClick(subject.field, digit ? Qt::Key_2 : Qt::Key_Backspace, Qt::NoModifier);
        keyNanoseconds += timer.nsecsElapsed() - keyStart;
        QCoreApplication::sendPostedEvents();
        // Delivers the update now however the platform schedules it; without
        // dirty widgets it paints nothing.
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(subject.window, &request);
        QGuiApplication::sync();
        if (subject.counter->paints == before)
            Fail(std::string("key ") + std::to_string(i) + (digit ? " (digit 2)" : " (Backspace)") + " in the " +
                 subject.name + " window caused no paint event");
    }
    const double elapsed = static_cast<double>(timer.nsecsElapsed());
    if (subject.field->text() != start)
        Fail(std::string("the ") + subject.name + " field does not read as before the round");
    subject.microseconds.push_back(elapsed / 1000.0 / KeysPerRound);
    subject.keyAlone.push_back(static_cast<double>(keyNanoseconds) / 1000.0 / KeysPerRound);
    subject.keys += KeysPerRound;
    subject.paints += subject.counter->paints - paintsBefore;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        Fail("no X server (DISPLAY is not set); run bench/key-bench.sh, which starts a private one");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Ui::SetUpApplication(app);
    // A blinking caret would add paints of its own to the keys'.
    QApplication::setCursorFlashTime(0);

    Ui::TQtView view;
    view.Start();
    auto* re = qobject_cast<QLineEdit*>(view.Widget(Calc::ControlId::Edit2));
    if (re == nullptr) Fail("the calculator's Re field is not a line edit");
    TFloorWindow floor;
    floor.show();
    if (!QTest::qWaitForWindowExposed(view.MainWindow(), 5000)) Fail("the calculator's main window was not exposed");
    if (!QTest::qWaitForWindowExposed(&floor, 5000)) Fail("the floor window was not exposed");

    TPaintCounter calculatorPaints(view.MainWindow());
    TPaintCounter floorPaints(&floor);
    TSubject calculator{"calculator", view.MainWindow(), re, &calculatorPaints};
    TSubject floorSubject{"floor", &floor, floor.typed, &floorPaints};

    // "1" first: from then on a digit and Backspace change the text each time.
    Activate(calculator);
    QTest::keyClick(re, Qt::Key_1);
    QTest::qWait(50);

    for (TSubject* subject : {&calculator, &floorSubject}) {  // a warm-up round, not counted
        Round(*subject);
        subject->microseconds.clear();
        subject->keyAlone.clear();
        subject->keys = subject->paints = 0;
    }
    for (int round = 0; round < Rounds; ++round) {
        // Interleaved, the order alternating, so a drift of the machine meets both.
        if (round % 2 == 0) {
            Round(calculator);
            Round(floorSubject);
        } else {
            Round(floorSubject);
            Round(calculator);
        }
    }

    const double calculatorKey = Median(calculator.microseconds);
    const double floorKey = Median(floorSubject.microseconds);
    std::printf("key plus repaint on %s (%s), median of %d interleaved rounds of %d keys:\n",
                qPrintable(QGuiApplication::platformName()), qgetenv("DISPLAY").constData(), Rounds, KeysPerRound);
    for (const TSubject* subject : {&calculator, &floorSubject}) {
        const auto [low, high] = std::minmax_element(subject->microseconds.begin(), subject->microseconds.end());
        std::printf(
            "  %-10s %7.1f us per key (rounds %.1f..%.1f; the key event alone %.1f), %.2f paint events per key\n",
            subject->name, Median(subject->microseconds), *low, *high, Median(subject->keyAlone),
            static_cast<double>(subject->paints) / static_cast<double>(subject->keys));
    }
    std::printf("  ratio      %7.2f\n", calculatorKey / floorKey);
    return 0;
}
