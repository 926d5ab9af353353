// Калькулятор комплексных чисел: starts the three windows and runs until the main
// window closes.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/AccessibilityGuard.h"
#include "ui/Application.h"
#include "ui/PlatformChoice.h"
#include "ui/QtView.h"

int main(int argc, char** argv) {
    const Ui::TPlatformChoice choice =
        Ui::ChoosePlatform(Ui::ProcessDisplaySetting(argc, argv), Ui::SystemDisplayProbe());
    if (!choice.failure.empty()) {
        std::fprintf(stderr, "%s\n", choice.failure.c_str());
        return 1;
    }
    // The platform goes in as Qt's own argument, so nothing of it reaches the
    // environment of anything the program starts.
    std::vector<char*> arguments(argv, argv + argc);
    std::string platformArgument = "-platform";
    std::string platform = choice.platform;
    if (!platform.empty()) {
        arguments.insert(arguments.begin() + 1, {platformArgument.data(), platform.data()});
    }
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;

    QApplication app(count, arguments.data());
    Ui::SetUpApplication(app);
    Ui::GuardAccessibilityBridge();
    Ui::TQtView view;
    view.onEnded = [] { QApplication::quit(); };
    view.Start();
    return QApplication::exec();
}
