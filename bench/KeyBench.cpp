// The cost of one typed key through the real widgets, its repaint included: the
// calculator's Re field beside the floor window's line edit (offscreen platform).
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "floor/FloorWindow.h"
#include "ui/Application.h"
#include "ui/QtView.h"

namespace {

// Median over rounds of the time per key: a digit and a Backspace alternately,
// each followed by a synchronous repaint of the window.
double MicrosecondsPerKey(QWidget* field, QWidget* window) {
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        constexpr int keys = 400;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < keys / 2; ++i) {
            QTest::keyClick(field, Qt::Key_2, Qt::NoModifier);
            window->repaint();
            QTest::keyClick(field, Qt::Key_Backspace, Qt::NoModifier);
            window->repaint();
        }
        rounds.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0 / keys);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ui::SetUpApplication(app);

    Ui::TQtView view;
    view.Start();
    QWidget* re = view.Widget(Calc::ControlId::Edit2);
    QTest::keyClick(re, Qt::Key_1);  // "1": from now on a digit and Backspace change the text
    const double calculator = MicrosecondsPerKey(re, view.MainWindow());

    TFloorWindow floor;
    floor.show();
    const double floorKey = MicrosecondsPerKey(floor.typed, &floor);

    std::printf("typed key with repaint: calculator %.1f us, floor %.1f us, ratio %.2f\n", calculator, floorKey,
                calculator / floorKey);
    return 0;
}
