// The Qt 6 binding of the calculator's three windows. It lays the windows out,
// mirrors the calculator's state into the widgets and forwards the user's events
// to the calculator; every rule of the calculator lives in src/calc.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calc/Calculator.h"
#include "calc/View.h"

class QAction;
class QDialog;
class QMainWindow;
class QWidget;

namespace Ui {

class TPlaneWidget;
class TAccessLetters;

inline const QString ApplicationTitle = QStringLiteral("Калькулятор комплексных чисел");

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
// A caption without its access-letter marks, for accessible names.
QString PlainCaption(const std::string& caption);

class TQtView : public Calc::TView {
public:
    TQtView();
    ~TQtView() override;

    // Creates the calculator and its three windows; shows the main window.
    void Start();

    Calc::TCalculator& Calculator() { return *calculator_; }
    QMainWindow* MainWindow() const { return mainWindow_; }
    QDialog* SetupDialog() const { return setupDialog_; }
    QMainWindow* PlaneWindow() const { return planeWindow_; }
    TPlaneWidget* PlaneWidget() const { return planeWidget_; }
    QWidget* Widget(Calc::ControlId id) const { return widgets_[static_cast<std::size_t>(id)]; }
    QAction* Action(Calc::ControlId id) const { return actions_[static_cast<std::size_t>(id)]; }
    bool Ended() const { return ended_; }

    // Runs a user event on the calculator: no exception reaches Qt's event loop.
    // The widgets follow the calculator through its Changed notifications.
    void Forward(const std::function<void()>& event);
    void MirrorAll();
    void Mirror(Calc::ControlId id);
    // A click on a radio button, and a key pressed on one (see TRadioButton).
    void RadioClicked(Calc::ControlId id);
    void RadioKey(const std::function<void()>& press);

    // True for the main window, the precision dialog and the plane window.
    bool OwnsWindow(const QWidget* window) const;
    // The enabled menu item or control of `window` whose access letter is `letter`
    // (lower case), the first in the order of the controls.
    std::optional<Calc::ControlId> AccessLetterTarget(const QWidget* window, QChar letter) const;
    // The control that Tab (or Shift+Tab) moves the focus to from `from`, if any.
    QWidget* NextOnTabPath(QWidget* from, bool forward) const;

    // Called when the main window has closed (the program ends, or, in the
    // scenario runner, the scenario's windows go).
    std::function<void()> onEnded;

    // TView
    void ShowMessage(const std::string& text) override;
    void ShowFaultReport(const std::string& text) override;
    void ShowSetupModal() override;
    void PlaneVisibilityChanged() override;
    void RaisePlane() override;
    void RepaintPlane() override;
    void FocusChanged(Calc::ControlId control) override;
    void MainWindowClosed() override;
    void Changed(Calc::ControlId control) override;

private:
    void BuildMainWindow();
    void BuildSetupDialog();
    void BuildPlaneWindow();
    void FocusMovedTo(QWidget* now);

    std::unique_ptr<Calc::TCalculator> calculator_;
    QMainWindow* mainWindow_ = nullptr;
    QWidget* client_ = nullptr;
    QDialog* setupDialog_ = nullptr;
    QMainWindow* planeWindow_ = nullptr;
    TPlaneWidget* planeWidget_ = nullptr;
    std::array<QWidget*, Calc::ControlCount> widgets_{};
    std::array<QAction*, Calc::ControlCount> actions_{};
    bool mirroring_ = false;
    bool radioKey_ = false;
    std::optional<Calc::ControlId> deferredClick_;
    bool ended_ = false;
    bool planePlaced_ = false;
    std::unique_ptr<TAccessLetters> accessLetters_;
    // The main window's controls in tab order; the buttons of a radio group stand
    // together, one stop of the path.
    std::vector<QWidget*> tabChain_;
};

}  // namespace Ui
