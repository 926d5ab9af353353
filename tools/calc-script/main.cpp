// calc-script: runs scenario files against the calculator.
//
//   calc-script [--qt] FILE...
//
// Without --qt the scenarios run on the headless calculator; with it, on the real
// Qt windows (platform offscreen). Prints every failure with its file, line,
// expected and actual value, then the line "N passed, N failed" counting
// scenarios; exits non-zero on any failure. Both modes run under the locale of
// the environment; CALC_SCRIPT_DECIMAL_POINT, when set, is the decimal separator
// that locale must give.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "QtRunner.h"
#include "ScenarioRunner.h"
#include "ui/Application.h"

int main(int argc, char** argv) {
    // Both modes run under the environment's locale, as the program does (its
    // toolkit takes it at start-up). A run told which decimal separator to expect
    // fails when that locale is missing, instead of quietly running under "C".
    std::setlocale(LC_ALL, "");
    if (const char* wanted = std::getenv("CALC_SCRIPT_DECIMAL_POINT")) {
        const char* point = std::localeconv()->decimal_point;
        if (std::strcmp(point, wanted) != 0) {
            const char* all = std::getenv("LC_ALL");
            std::cerr << "calc-script: the decimal separator is \"" << point << "\", not \"" << wanted
                      << "\": is the locale LC_ALL=" << (all != nullptr ? all : "") << " installed?\n";
            return 2;
        }
    }
    bool qt = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--qt") {
            qt = true;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::cerr << "usage: calc-script [--qt] FILE...\n";
        return 2;
    }
    std::vector<CalcScript::ParsedScript> scripts;
    bool unreadable = false;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << file << ": cannot open\n";
            unreadable = true;
            continue;
        }
        std::stringstream content;
        content << in.rdbuf();
        scripts.push_back(CalcScript::ParseScript(file, content.str()));
    }
    CalcScript::Totals totals;
    if (qt) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        Ui::SetUpApplication(app);
        CalcScript::RunOnQt(scripts, std::cout, totals);
    } else {
        CalcScript::RunHeadless(scripts, std::cout, totals);
    }
    std::cout << totals.passed << " passed, " << totals.failed << " failed\n";
    return (totals.failed > 0 || unreadable) ? 1 : 0;
}
