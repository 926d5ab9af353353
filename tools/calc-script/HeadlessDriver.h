// The driver of the headless calculator: actions go straight to the model, reads
// come from it and from the recording view.
#pragma once

#include <memory>

#include "Driver.h"
#include "calc/HeadlessView.h"

namespace CalcScript {

// Couples one calculator with one recording view for the length of a scenario. Its methods return
// without any waiting for events, unlike the driver of the real windows.
class HeadlessDriver : public Driver {
public:
    HeadlessDriver();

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
    const Calc::TCalculator& Model() override { return *calculator_; }
    std::deque<ShownMessage>& Messages() override;

private:
    // Declared ahead of calculator_, which is constructed with it. Members are destroyed in
    // reverse order, so the view also outlives the calculator.
    Calc::THeadlessView view_;
    std::unique_ptr<Calc::TCalculator> calculator_;
    // Messages already taken out of view_ and not yet matched. Messages() hands out this queue by
    // reference, so what the runner removes from it is gone for later calls too.
    std::deque<ShownMessage> messages_;
};

}  // namespace CalcScript
