// The Qt platform the program starts on, chosen before the application exists.
// Where an X server is reachable (XWayland too) the windows go through it, so they
// stand at their given places with the desktop's own frames; a platform the user
// names is honoured; with no display at all the program says so in one line.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Ui {

struct TDisplaySetting {
    std::optional<std::string> requestedPlatform;  // -platform, else QT_QPA_PLATFORM
    std::optional<std::string> xDisplay;           // DISPLAY
    std::optional<std::string> waylandDisplay;     // WAYLAND_DISPLAY
    std::optional<std::string> runtimeDir;         // XDG_RUNTIME_DIR
    bool waylandSocketGiven = false;               // WAYLAND_SOCKET: a connection already open
};

struct TDisplayProbe {
    std::function<bool(const std::string& display)> xReachable;
    std::function<bool(const std::string& socketPath)> waylandReachable;
};

struct TPlatformChoice {
    std::string platform;  // the platform to ask Qt for; empty: what Qt is told already
    std::string failure;   // non-empty: no display can serve, and the line that says so
};

TPlatformChoice ChoosePlatform(const TDisplaySetting& setting, const TDisplayProbe& probe);

// The setting of this process: its arguments and environment.
TDisplaySetting ProcessDisplaySetting(int argc, const char* const* argv);

// Probes that connect to the displays for real.
TDisplayProbe SystemDisplayProbe();

}  // namespace Ui
