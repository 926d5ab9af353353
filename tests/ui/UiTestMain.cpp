/*
 * Selects the offscreen platform before creating the one QApplication that the tests share.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "ui/Application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Ui::SetUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
