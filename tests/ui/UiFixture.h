// A fresh set of the calculator's Qt windows for each test, on the offscreen
// platform (the QApplication is made once, in UiTestMain.cpp).
#pragma once

#include <QApplication>
#include <memory>

#include <gtest/gtest.h>

#include "ui/QtView.h"

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<Ui::TQtView>();
        view->Start();
        QApplication::processEvents();
    }
    void TearDown() override { view.reset(); }

    std::unique_ptr<Ui::TQtView> view;
};
