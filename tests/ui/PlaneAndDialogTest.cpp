// The precision dialog's and the plane window's layout, and the plane's pixels.
#include <QAbstractButton>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/PlaneWidget.h"
#include "ui/Widgets.h"

using Calc::ControlId;

namespace {

// Reads the dialog without opening it: the view hands it out already built.
TEST_F(UiFixture, PrecisionDialogLayout) {
    QDialog* dialog = view->SetupDialog();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Установки"));
    EXPECT_EQ(dialog->size(), QSize(196, 128));
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    auto* label = dialog->findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8("Точность округления"));
    EXPECT_EQ(label->geometry(), QRect(16, 8, 140, 16));
    auto* spin = dialog->findChild<Ui::TSpinBox*>("SpinEdit1");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->geometry(), QRect(16, 32, 145, 26));
    EXPECT_EQ(spin->ShownText(), QStringLiteral("15"));
    auto* ok = dialog->findChild<QPushButton*>("Button1");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_EQ(ok->geometry(), QRect(80, 72, 81, 33));
    // Qt turns autoDefault on for push buttons inside a dialog, which would let Enter in the spin
    // box press Ok. Both properties must therefore be off.
    EXPECT_FALSE(ok->autoDefault());
    EXPECT_FALSE(ok->isDefault());
    // Tab order: the spin edit (and its inner line edit), then Ok.
    QWidget* next = spin->nextInFocusChain();
    while (spin->isAncestorOf(next)) next = next->nextInFocusChain();
    EXPECT_EQ(next, ok);
}

TEST_F(UiFixture, PrecisionDialogOpensModallyAtItsPlaceWithTheSpinFocused) {
    QPoint place;
    QString focused;
    bool modal = false;
    // Has to be queued before the click that opens the dialog, because that call does not return
    // while the modal dialog is open. The timer fires in the dialog's event loop, notes its state
    // and then clicks its button to end that loop. If it never fired, modal would stay false and
    // the test would fail.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = view->SetupDialog();
        place = dialog->pos();
        modal = QApplication::activeModalWidget() == dialog;
        // Guards against a dialog without a focus widget, so that case fails the comparison below
        // instead of crashing.
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        view->Forward([&] { view->Calculator().Click(ControlId::SetupButton1); });
    });
    view->Forward([&] { view->Calculator().Click(ControlId::N2); });
    EXPECT_TRUE(modal);
    EXPECT_EQ(place, QPoint(200, 99));
    EXPECT_EQ(focused, QStringLiteral("SpinEdit1"));
    // The dialog object outlives its closing and is only hidden.
    EXPECT_FALSE(view->SetupDialog()->isVisible());
}

TEST_F(UiFixture, PlaneWindowLayout) {
    QMainWindow* plane = view->PlaneWindow();
    // The window exists from the start but stays hidden.
    EXPECT_FALSE(plane->isVisible());
    EXPECT_EQ(plane->windowTitle(), QString::fromUtf8("Плоскость Z = Re+i*Im"));
    EXPECT_EQ(plane->toolTip(), QString::fromUtf8("Изображение комплексного числа на плоскости"));
    ASSERT_EQ(plane->menuBar()->actions().size(), 1);
    QAction* close = plane->menuBar()->actions().first();
    EXPECT_EQ(close->text(), QString::fromUtf8("&Закрыть (Esc)"));
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(plane->minimumSize(), QSize(0, 0));  // resizable
}

// The plane of 3 + 4i in a 300 x 200 client area, pixel by pixel.
class PlanePixels : public UiFixture {
protected:
    // Enters both parts, brings the drawing area to exactly 300 x 200 and returns its picture. The
    // size check is an EXPECT because ASSERT macros need a function that returns void.
    QImage Paint(const char* re, const char* im) {
        view->Forward([&] {
            view->Calculator().ReplaceText(ControlId::Edit2, re);
            view->Calculator().ReplaceText(ControlId::Edit3, im);
            view->Calculator().Click(ControlId::Close1);
        });
        QMainWindow* plane = view->PlaneWindow();
        QWidget* area = view->PlaneWidget();
        // Only the window can be resized, so the difference between wanted and present area is
        // added to it. With an area of 280 x 150 in a window of 280 x 172, the window becomes 300
        // x 222 and the menu bar keeps its 22 pixels.
        plane->resize(plane->size() + QSize(300, 200) - area->size());
        QApplication::processEvents();
        EXPECT_EQ(area->size(), QSize(300, 200));
        // RGB32 makes pixel() report full opacity, so its values can be compared directly with
        // those of qRgb.
        return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The grey background has 184 in each channel, so it is neither Dark nor White. No colour is
    // both Dark and Green, as green would have to be below 80 and above 100.
    static bool Dark(QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; }
    static bool Green(QRgb c) { return qRed(c) < 60 && qGreen(c) > 100 && qBlue(c) < 60; }
    static bool White(QRgb c) { return c == qRgb(255, 255, 255); }
};

TEST_F(PlanePixels, CircleAxesLabelsVectorAndBackground) {
    const QImage image = Paint("3", "4");
    // Guards the fixed pixel positions read below.
    ASSERT_EQ(image.size(), QSize(300, 200));
    const QRgb background = qRgb(0xb8, 0xb8, 0xb8);
    // The strip right of the square and the corners of the square show the background.
    EXPECT_EQ(image.pixel(250, 100), background);
    EXPECT_EQ(image.pixel(299, 199), background);
    // The square is 200 x 200 with its centre at (100, 100). This point is about 139 pixels from
    // the centre, well outside the circle.
    EXPECT_EQ(image.pixel(2, 2), background);
    EXPECT_EQ(image.pixel(197, 197), background);
    // The inside of the circle is white, its outline black at the box's edges.
    EXPECT_TRUE(White(image.pixel(50, 150)));
    EXPECT_TRUE(Dark(image.pixel(0, 100)));
    EXPECT_TRUE(Dark(image.pixel(100, 0)));
    EXPECT_TRUE(Dark(image.pixel(199, 100)));
    EXPECT_TRUE(Dark(image.pixel(100, 199)));
    EXPECT_FALSE(Dark(image.pixel(200, 100)));
    // The axes along x = 100 and y = 100.
    EXPECT_TRUE(Dark(image.pixel(100, 150)));
    EXPECT_TRUE(Dark(image.pixel(50, 100)));
    EXPECT_TRUE(White(image.pixel(101, 150)));
    // The vector from (100, 100) towards (160, 20), its end point left out.
    EXPECT_TRUE(Green(image.pixel(130, 60)));
    EXPECT_TRUE(Green(image.pixel(145, 40)));
    EXPECT_FALSE(Green(image.pixel(160, 20)));
    EXPECT_FALSE(Green(image.pixel(161, 19)));
    EXPECT_TRUE(view->PlaneWidget()->lastVectorDrawn);
    // The pixel at the end point is not drawn, so the exact end is read from the widget.
    EXPECT_EQ(view->PlaneWidget()->lastVectorEnd, QPoint(160, 20));
}

TEST_F(PlanePixels, LabelBoxesStartAtTheirPoints) {
    // This vector points down and to the left, away from the three labels.
    const QImage image = Paint("-1", "-1");
    // The text of "0", "Im" and "Re" lies right of and below its point, never left of it.
    const struct { int x, y; } points[] = {{103, 103}, {103, 2}, {180, 83}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        bool inkInside = false;
        for (int y = p.y; y < p.y + 13; ++y)
            for (int x = p.x; x < p.x + 8; ++x) inkInside = inkInside || Dark(image.pixel(x, y));
        // One dark pixel in the 8 x 13 box is enough, so the test does not depend on the exact
        // shape of the letters.
        EXPECT_TRUE(inkInside);
        for (int y = p.y; y < p.y + 13; ++y) {
            // Ink on the axes, at column or row 100, is let through. The neighbours looked at are
            // columns 102 and 179 and rows 102, 1 and 82.
            EXPECT_FALSE(Dark(image.pixel(p.x - 1, y)) && p.x - 1 != 100) << "ink left of the box at y " << y;
            EXPECT_FALSE(Dark(image.pixel(p.x + 1, p.y - 1)) && p.y - 1 != 100 && p.y - 1 > 0);
        }
    }
    // The vector of -1 - i ends at (30, 170).
    EXPECT_EQ(view->PlaneWidget()->lastVectorEnd, QPoint(30, 170));
    EXPECT_TRUE(Green(image.pixel(50, 150)));
}

// Zero has no direction, so the flag must be false and no pixel of the square may be green.
TEST_F(PlanePixels, ZeroDrawsNoVector) {
    const QImage image = Paint("0", "0");
    EXPECT_FALSE(view->PlaneWidget()->lastVectorDrawn);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 200; ++y) ASSERT_FALSE(Green(image.pixel(x, y))) << x << "," << y;
}

}  // namespace
