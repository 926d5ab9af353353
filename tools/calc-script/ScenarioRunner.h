// The scenario language, shared by both modes: a script parsed into scenarios,
// the interpretation of one line against a Driver, and the reporting of failures.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Driver.h"
#include "ScriptLexer.h"

namespace CalcScript {

struct Totals {
    int passed = 0;
    int failed = 0;
};

struct ScriptLine {
    int number = 0;
    std::vector<Token> tokens;
    std::string error;  // the line did not split into tokens
};

struct ScenarioScript {
    std::string name;
    int line = 0;
    bool badHeader = false;  // not exactly one quoted name
    std::vector<ScriptLine> lines;
    int endLine = 0;  // where the scenario ends: the next one's header, or past the file
};

struct ParsedScript {
    std::string fileName;
    std::vector<ScriptLine> stray;  // lines before the first scenario, each a failure
    std::vector<ScenarioScript> scenarios;
};

ParsedScript ParseScript(const std::string& fileName, const std::string& content);

// A failed check or a line that cannot be run.
struct Failure {
    std::string message;
};

// One scenario's interpreter: runs its lines against a driver and checks them.
class Scenario {
public:
    explicit Scenario(Driver& driver) : driver_(driver) {}

    // Runs one non-empty line; throws Failure.
    void Execute(const std::vector<Token>& t);
    // The scenario's end: every message box shown must have been matched.
    void Finish() { RequireNoMessage(); }

private:
    void RequireNoMessage();
    void RequireUsable(Calc::ControlId id);
    void Action(const std::vector<Token>& t);
    void Expect(const std::vector<Token>& t);
    void ExpectState(Calc::ControlId id, const std::string& state);
    void ExpectComplex(const std::string& what, const Calc::TComplex& z, const Token& re, const Token& im);

    Driver& driver_;
    bool closed_ = false;
};

// Walks one scenario's lines, stopping at the first failure, and reports.
class ScenarioRun {
public:
    ScenarioRun(const std::string& fileName, const ScenarioScript& script, std::ostream& out, Totals& totals);

    bool MoreLines() const { return !failed_ && next_ < script_.lines.size(); }
    bool Failed() const { return failed_; }
    // The line run last (the header before any).
    int CurrentLine() const { return next_ == 0 ? script_.line : script_.lines[next_ - 1].number; }
    // Runs the next line; a line run while this one is still running (inside a
    // modal dialog) takes the one after.
    void RunNextLine(Scenario& scenario);
    // A failure found by the runner itself rather than by a line.
    void Fail(int line, const std::string& message);
    // Counts the scenario, checking its end first if nothing failed.
    void Finish(Scenario& scenario);

private:
    void Report(int line, const std::string& message);

    const std::string& fileName_;
    const ScenarioScript& script_;
    std::ostream& out_;
    Totals& totals_;
    std::size_t next_ = 0;
    bool failed_ = false;
    bool finished_ = false;
};

// Reports the lines before the first scenario of a script as failures.
void ReportStrayLines(const ParsedScript& script, std::ostream& out, Totals& totals);

// Runs every scenario of the scripts on fresh headless calculators.
void RunHeadless(const std::vector<ParsedScript>& scripts, std::ostream& out, Totals& totals);

}  // namespace CalcScript
