/*
 * Decides which Qt platform to start on from the command line, the environment and a test of
 * whether the displays answer. ProcessDisplaySetting collects the setting, SystemDisplayProbe
 * supplies functions that really connect, and ChoosePlatform combines the two without touching the
 * system itself, so it can be run with made-up probes. The result is a platform name, nothing at
 * all (Qt goes by what it has been told), or a line of failure text.
 */
#include "ui/PlatformChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Ui {

namespace {

// A variable set to an empty text counts as not set.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// The socket a Wayland client connects to: WAYLAND_DISPLAY as a path, or a name in
// the runtime folder, "wayland-0" when none is named.
std::optional<std::string> WaylandSocketPath(const TDisplaySetting& setting) {
    const std::string name = setting.waylandDisplay.value_or("wayland-0");
    if (!name.empty() && name.front() == '/') return name;
    if (!setting.runtimeDir) return std::nullopt;
    // With the runtime folder /run/user/1000 and the name wayland-1 the path is
    // /run/user/1000/wayland-1.
    return *setting.runtimeDir + "/" + name;
}

std::vector<std::string> PlatformNames(const std::string& list) {
    // "wayland;xcb" tries each in turn; "xcb:option" gives the plugin an argument.
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        // For "wayland;xcb" (11 characters) the first entry ends at 7 and the next starts at 8; no
        // further separator is found, so the end is 11, the start becomes 12 and the loop stops.
        // Empty entries are dropped.
        const std::size_t end = std::min(list.find(';', start), list.size());
        std::string entry = list.substr(start, end - start);
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty()) names.push_back(entry);
        start = end + 1;
    }
    return names;
}

// A prefix test, so that variants such as "wayland-egl" count too.
bool IsWayland(const std::string& name) { return name.rfind("wayland", 0) == 0; }

std::string Failure(const TDisplaySetting& setting, bool triedX, bool triedWayland) {
    std::string tried;
    if (triedX) tried = setting.xDisplay ? "дисплей X " + *setting.xDisplay : "дисплей X (DISPLAY не задан)";
    if (triedWayland) {
        const auto path = WaylandSocketPath(setting);
        if (!tried.empty()) tried += ", ";
        tried += path ? "дисплей Wayland " + *path : "дисплей Wayland (XDG_RUNTIME_DIR не задан)";
    }
    return "complex-calculator: не удалось открыть " + tried;
}

}  // namespace

TPlatformChoice ChoosePlatform(const TDisplaySetting& setting, const TDisplayProbe& probe) {
    const auto xUp = [&] { return setting.xDisplay && probe.xReachable(*setting.xDisplay); };
    const auto waylandUp = [&] {
        // A connection that is already open needs no path and is not probed.
        if (setting.waylandSocketGiven) return true;
        const auto path = WaylandSocketPath(setting);
        return path && probe.waylandReachable(*path);
    };

    if (setting.requestedPlatform) {
        // The user's choice stands; only where every platform named needs a display
        // and none answers is there nothing to start on.
        bool triedX = false;
        bool triedWayland = false;
        for (const std::string& name : PlatformNames(*setting.requestedPlatform)) {
            if (name == "xcb") {
                triedX = true;
                if (xUp()) return {};
            } else if (IsWayland(name)) {
                triedWayland = true;
                if (waylandUp()) return {};
            } else {
                // A platform such as "offscreen" needs no display, so the list can serve and Qt is
                // left to work through it.
                return {};
            }
        }
        // The list held no names at all, so there is no display to report as failed.
        if (!triedX && !triedWayland) return {};
        return {{}, Failure(setting, triedX, triedWayland)};
    }
    // X is tried before Wayland, so a session that offers both gets xcb.
    if (xUp()) return {"xcb", {}};
    if (waylandUp()) return {"wayland", {}};
    return {{}, Failure(setting, true, setting.waylandDisplay.has_value())};
}

TDisplaySetting ProcessDisplaySetting(int argc, const char* const* argv) {
    TDisplaySetting setting;
    setting.requestedPlatform = Variable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        // The bound i + 1 < argc guarantees that a value follows. A later option replaces an
        // earlier one, and either replaces the environment's choice.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            setting.requestedPlatform = std::string(argv[i + 1]);
    }
    setting.xDisplay = Variable("DISPLAY");
    setting.waylandDisplay = Variable("WAYLAND_DISPLAY");
    setting.runtimeDir = Variable("XDG_RUNTIME_DIR");
    setting.waylandSocketGiven = Variable("WAYLAND_SOCKET").has_value();
    return setting;
}

TDisplayProbe SystemDisplayProbe() {
    TDisplayProbe probe;
    probe.xReachable = [](const std::string& display) {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool up = xcb_connection_has_error(connection) == 0;
        // xcb_connect returns an object even when it fails, and that object has to be released as
        // well.
        xcb_disconnect(connection);
        return up;
    };
    probe.waylandReachable = [](const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for its terminating zero, which the copy below includes; a
        // longer one cannot be a socket address and counts as not reachable.
        if (path.size() >= sizeof(address.sun_path)) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool up = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        return up;
    };
    return probe;
}

}  // namespace Ui
