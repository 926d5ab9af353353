#include "QtRunner.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <memory>

#include "QtDriver.h"

namespace CalcScript {

namespace {

// Steps that may not act in a row before the runner gives up on a modal window
// it does not know; each step is one pass of some event loop, never a wait.
constexpr long StuckLimit = 200000;

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns, for every window shown, that it cannot do what
// only a window manager does (raise, size hints): thousands of lines of noise.
void DropPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previousHandler != nullptr) previousHandler(type, context, message);
}

class Pump : public QObject {
public:
    Pump(const std::vector<ParsedScript>& scripts, std::ostream& out, Totals& totals)
        : scripts_(scripts), out_(out), totals_(totals) {}

    // At most one step is pending; each is a fresh single-shot, so it also fires
    // inside a modal loop entered while an earlier one runs.
    void Schedule() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] { Step(); });
    }

private:
    void Step();
    bool Act();
    bool NextScenario();
    void TearDown();

    const std::vector<ParsedScript>& scripts_;
    std::ostream& out_;
    Totals& totals_;
    std::size_t file_ = 0;
    std::size_t scenario_ = 0;
    bool strayReported_ = false;

    std::unique_ptr<QtDriver> driver_;
    std::unique_ptr<Scenario> interpreter_;
    std::unique_ptr<ScenarioRun> run_;

    bool pending_ = false;
    int stepDepth_ = 0;    // steps on the stack, nested ones inside modal loops
    int lineDepth_ = 0;    // script lines on the stack
    int dialogOwner_ = 0;  // the line depth whose line opened the open dialog, 0: none
    long idle_ = 0;
};

void Pump::Step() {
    pending_ = false;
    // The next step is pending before this one acts: if the action enters a modal
    // loop, that step fires inside it.
    Schedule();
    ++stepDepth_;
    const bool acted = Act();
    --stepDepth_;
    idle_ = acted ? 0 : idle_ + 1;
    if (idle_ > StuckLimit) {
        // A modal window nobody closes: fail the scenario and close the window.
        if (run_) run_->Fail(run_->CurrentLine(), "a modal window was left open");
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(0);
            } else {
                modal->close();
            }
        }
        idle_ = 0;
    }
    if (!driver_ && file_ >= scripts_.size() && stepDepth_ == 0) QCoreApplication::quit();
}

// One step's work; false when it had to leave the running line alone.
bool Pump::Act() {
    if (QMessageBox* box = QtDriver::ActiveMessageBox()) {
        if (driver_) {
            driver_->TakeMessageBox(box);
        } else {
            box->done(0);
        }
        return true;
    }
    if (driver_ && driver_->SetupOpen()) {
        if (dialogOwner_ == 0 && lineDepth_ > 0) dialogOwner_ = lineDepth_;
    } else {
        dialogOwner_ = 0;
    }
    const bool topLevel = stepDepth_ == 1 && lineDepth_ == 0;
    // Inside the dialog's own loop, opened by the innermost running line.
    const bool driveDialog = lineDepth_ > 0 && dialogOwner_ == lineDepth_ && stepDepth_ == lineDepth_ + 1;
    if (!topLevel && !driveDialog) return false;

    if (run_ && run_->MoreLines()) {
        ++lineDepth_;
        run_->RunNextLine(*interpreter_);
        --lineDepth_;
        return true;
    }
    if (run_) run_->Finish(*interpreter_);
    if (lineDepth_ > 0) {
        // The scenario ended inside the dialog: close it and unwind to the top.
        driver_->CloseSetup();
        return true;
    }
    TearDown();
    NextScenario();
    return true;
}

bool Pump::NextScenario() {
    while (file_ < scripts_.size()) {
        const ParsedScript& script = scripts_[file_];
        if (!strayReported_) {
            ReportStrayLines(script, out_, totals_);
            strayReported_ = true;
        }
        if (scenario_ < script.scenarios.size()) {
            const ScenarioScript& scenario = script.scenarios[scenario_++];
            driver_ = std::make_unique<QtDriver>();
            interpreter_ = std::make_unique<Scenario>(*driver_);
            run_ = std::make_unique<ScenarioRun>(script.fileName, scenario, out_, totals_);
            return true;
        }
        ++file_;
        scenario_ = 0;
        strayReported_ = false;
    }
    return false;
}

void Pump::TearDown() {
    run_.reset();
    interpreter_.reset();
    driver_.reset();
    dialogOwner_ = 0;
}

}  // namespace

void RunOnQt(const std::vector<ParsedScript>& scripts, std::ostream& out, Totals& totals) {
    // The main window's closing ends a scenario, not the runner.
    QApplication::setQuitOnLastWindowClosed(false);
    previousHandler = qInstallMessageHandler(DropPlatformNotices);
    Pump pump(scripts, out, totals);
    pump.Schedule();
    QApplication::exec();
    qInstallMessageHandler(previousHandler);
}

}  // namespace CalcScript
