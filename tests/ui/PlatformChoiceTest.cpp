// The platform the program asks Qt for, from its environment and the displays that
// answer, and the one line it prints where none can serve.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/PlatformChoice.h"

namespace {

// One row gives an environment, the displays that answer in it and the two strings the choice must
// yield. Where both strings are empty, the row expects neither a platform to be set nor a failure
// to be reported, so the user's own request or Qt's handling stands.
struct TCase {
    const char* what;
    Ui::TDisplaySetting setting;
    // One set serves both probes, since X names here start with a colon and socket paths with a
    // slash, so the two kinds cannot be confused.
    std::set<std::string> up;  // X displays and Wayland socket paths that answer
    std::string platform;
    std::string failure;
};

// In the rows, {} makes an unset optional, not an empty string. The runtime folder has a default
// because a bare socket name is looked up under it: "wayland-1" is expected at
// /run/user/1000/wayland-1. A row that needs no folder passes std::nullopt.
Ui::TDisplaySetting Setting(std::optional<std::string> requested, std::optional<std::string> x,
                            std::optional<std::string> wayland, std::optional<std::string> runtime = "/run/user/1000") {
    Ui::TDisplaySetting s;
    s.requestedPlatform = std::move(requested);
    s.xDisplay = std::move(x);
    s.waylandDisplay = std::move(wayland);
    s.runtimeDir = std::move(runtime);
    return s;
}

const std::string kNoX = "complex-calculator: не удалось открыть дисплей X (DISPLAY не задан)";

// The rows copy kNoX while this table is initialised, so kNoX has to stay defined above it.
const TCase kCases[] = {
    {"a Wayland session with XWayland runs through the X server",
     Setting({}, ":0", "wayland-0"),
     {":0", "/run/user/1000/wayland-0"},
     "xcb",
     ""},
    {"an X session", Setting({}, ":1", {}), {":1"}, "xcb", ""},
    {"Wayland alone, its socket named", Setting({}, {}, "wayland-1"), {"/run/user/1000/wayland-1"}, "wayland", ""},
    {"Wayland alone, the default socket", Setting({}, {}, {}), {"/run/user/1000/wayland-0"}, "wayland", ""},
    {"Wayland by an absolute path", Setting({}, {}, "/tmp/w"), {"/tmp/w"}, "wayland", ""},
    {"XWayland gone: the Wayland display serves",
     Setting({}, ":0", "wayland-0"),
     {"/run/user/1000/wayland-0"},
     "wayland",
     ""},
    {"the user's platform is honoured",
     Setting("wayland", ":0", "wayland-0"),
     {":0", "/run/user/1000/wayland-0"},
     "",
     ""},
    {"the user's list is honoured while one of it answers", Setting("wayland;xcb", ":0", {}), {":0"}, "", ""},
    {"a platform that needs no display is left to Qt", Setting("offscreen", {}, {}), {}, "", ""},
    {"no display at all", Setting({}, {}, {}), {}, "", kNoX},
    {"no display and no runtime folder", Setting({}, {}, {}, std::nullopt), {}, "", kNoX},
    {"a dead X display is named",
     Setting({}, ":42", {}),
     {},
     "",
     "complex-calculator: не удалось открыть дисплей X :42"},
    {"both displays dead are named",
     Setting({}, ":42", "wayland-3"),
     {},
     "",
     "complex-calculator: не удалось открыть дисплей X :42, дисплей Wayland /run/user/1000/wayland-3"},
    {"the user's xcb with a dead display",
     Setting("xcb", ":7", "wayland-0"),
     {"/run/user/1000/wayland-0"},
     "",
     "complex-calculator: не удалось открыть дисплей X :7"},
    {"the user's wayland with no compositor",
     Setting("wayland", ":0", {}),
     {":0"},
     "",
     "complex-calculator: не удалось открыть дисплей Wayland /run/user/1000/wayland-0"},
    {"a plugin argument after the name", Setting("xcb:nograb", ":0", {}), {":0"}, "", ""},
};

TEST(PlatformChoice, FromTheEnvironmentAndTheDisplaysThatAnswer) {
    for (const TCase& c : kCases) {
        // For the row where XWayland is gone, ":0" is not in the set but /run/user/1000/wayland-0
        // is, so "wayland" is expected.
        const Ui::TDisplayProbe probe{
            [&](const std::string& display) { return c.up.count(display) != 0; },
            [&](const std::string& path) { return c.up.count(path) != 0; },
        };
        const Ui::TPlatformChoice choice = Ui::ChoosePlatform(c.setting, probe);
        // A mismatch does not stop the loop, so the failure text and the later rows are still
        // checked.
        EXPECT_EQ(choice.platform, c.platform) << c.what;
        EXPECT_EQ(choice.failure, c.failure) << c.what;
    }
}

TEST(PlatformChoice, AnOpenWaylandConnectionServesWithoutASocket) {
    Ui::TDisplaySetting s = Setting({}, {}, {});
    s.waylandSocketGiven = true;
    // Neither probe answers, so only the flag can lead to "wayland": the same setting without it
    // is the table's "no display at all" row, which expects kNoX.
    const Ui::TDisplayProbe none{[](const std::string&) { return false; }, [](const std::string&) { return false; }};
    EXPECT_EQ(Ui::ChoosePlatform(s, none).platform, "wayland");
}

}  // namespace
