// The driver of the real Qt windows: actions are key events, mouse clicks and
// triggered menu actions on the widgets; reads come from the widgets themselves.
// State no widget shows is read from the model behind them.
#pragma once

#include <QObject>
#include <memory>

#include "Driver.h"

class QMessageBox;
class QWidget;

namespace Ui {
class TQtView;
}

namespace CalcScript {

class QtDriver : public Driver {
public:
    // Builds a fresh set of windows and waits until the main window is active.
    QtDriver();
    ~QtDriver() override;

    void Type(Calc::ControlId control, const std::string& text) override;
    void SetCaret(Calc::ControlId field, int position) override;
    void Select(Calc::ControlId field, int from, int to) override;
    void Paste(Calc::ControlId control, const std::string& text, bool wholeText) override;
    std::string ClickRefusal(Calc::ControlId control) override;
    void Click(Calc::ControlId control) override;
    bool RunHandler(const std::string& name) override;
    void SetSpin(Calc::ControlId spin, int value) override;
    void Leave(Calc::ControlId spin) override;
    void ResizePlane(int clientWidth, int clientHeight) override;
    void CloseSetupByCloseBox() override;
    void PressEscapeInSetup() override;

    std::string Text(Calc::ControlId control) override;
    bool Enabled(Calc::ControlId control) override;
    bool Checked(Calc::ControlId control) override;
    bool Visible(Calc::ControlId control) override;
    std::string Caption(Calc::ControlId control) override;
    std::string Hint(Calc::ControlId control) override;
    int ClientWidth() override;
    std::string Focus() override;
    std::optional<PlaneVector> LastPlaneVector() override;
    bool SetupOpen() override;
    const Calc::TCalculator& Model() override;
    std::deque<ShownMessage>& Messages() override { return messages_; }

    // The message box on top of the modal stack, if the top one is a message box.
    static QMessageBox* ActiveMessageBox();
    // Records the box's text and icon and closes it with its OK button.
    void TakeMessageBox(QMessageBox* box);
    // Closes the precision dialog as its close box would.
    void CloseSetup();
    // Lets posted events, window-system events and paints run, within a bound.
    void Settle();

private:
    QWidget* WidgetOf(Calc::ControlId control) const;
    // Activates the control's window and gives the control the keyboard focus,
    // as the user's click into it would.
    void FocusControl(Calc::ControlId control);
    bool OnHiddenKeypadColumn(Calc::ControlId control) const;

    std::unique_ptr<Ui::TQtView> view_;
    std::unique_ptr<QObject> paintCounter_;
    int paints_ = 0;
    std::deque<ShownMessage> messages_;
};

}  // namespace CalcScript
