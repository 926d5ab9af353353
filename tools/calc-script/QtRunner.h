// Runs scenarios on the real Qt windows. A handler may block in a modal loop (a
// message box, the precision dialog), so the lines are run from the event loop,
// one per step, and a step can run inside such a nested loop.
#pragma once

#include <ostream>
#include <vector>

#include "ScenarioRunner.h"

namespace CalcScript {

// Needs a QApplication; returns when every scenario has run.
void RunOnQt(const std::vector<ParsedScript>& scripts, std::ostream& out, Totals& totals);

}  // namespace CalcScript
