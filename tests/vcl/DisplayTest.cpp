// The line for a window platform that cannot start, from what Qt said while it tried.
#include "vcl/Display.h"

#include <gtest/gtest.h>

namespace {

const std::string kFound = "\" in \"\" even though it was found.";
const std::string kGaveUp = "This application failed to start because no Qt platform plugin could be initialized. "
                            "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.";

} // namespace

TEST(PlatformStart, TheLineNamesEachPlatformTriedAndWhyItFailed)
{
    struct Case {
        const char* name;
        std::vector<std::string> qtSaid;
        const char* display;
        const char* waylandDisplay;
        const char* reasons;
    };
    const Case cases[] = {
        {"a plugin that is not there", {"Could not find the Qt platform plugin \"wayland\" in \"\"", kGaveUp}, "", "",
         "wayland: not installed"},
        {"a compositor gone",
         {"Failed to create wl_display (No such file or directory)",
          "Could not load the Qt platform plugin \"wayland" + kFound, kGaveUp},
         "", "wayland-1", "wayland: no compositor answers at WAYLAND_DISPLAY=wayland-1"},
        {"one platform after the other",
         {"Could not load the Qt platform plugin \"wayland" + kFound, "could not connect to display :5",
          "Could not load the Qt platform plugin \"xcb" + kFound, kGaveUp},
         ":5", "", "wayland: WAYLAND_DISPLAY is not set; xcb: no X server answers at DISPLAY=:5"},
        {"another platform", {"Could not load the Qt platform plugin \"eglfs" + kFound, kGaveUp}, "", "",
         "eglfs: cannot start"},
        {"no plugin named: Qt's first line", {"something else went wrong\nin detail"}, "", "",
         "something else went wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vcl::PlatformFailureReason(c.qtSaid, c.display, c.waylandDisplay),
                  std::string("dividra: no window platform can start (") + c.reasons
                      + "); use dividra-cli to work without a window");
    }
}
