// Where every control of the main window stands: its parent, place and size in
// pixels, and its place in the tab order among its siblings. Labels and group
// boxes, which hold no state of the calculator, are listed here with their captions.
#pragma once

#include <optional>
#include <vector>

#include "calc/Controls.h"

namespace Ui {

enum class Container { Client, GroupBox1, GroupBox2, Panel1 };

struct TPlacement {
    const char* name;
    std::optional<Calc::ControlId> control;  // none for labels and containers
    Container parent;
    int left, top, width, height;
    int tab;              // -1: takes no focus (labels)
    const char* caption;  // labels and group boxes only
};

const std::vector<TPlacement>& MainWindowLayout();

// The client area as laid out, before FormCreate narrows it.
inline constexpr int ClientWidth = 562;
inline constexpr int ClientHeight = 378;

}  // namespace Ui
