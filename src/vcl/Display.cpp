// The display check: is there an X server (or another chosen platform) to show the window on.
#include "vcl/Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace vcl {

namespace {

std::string_view Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

xcb_connection_t* g_check = nullptr;

constexpr std::string_view kWithoutWindow = "; use dividra-cli to work without a window";

} // namespace

std::string NoDisplayReason()
{
    const std::string_view platform = Env("QT_QPA_PLATFORM");
    // A platform chosen by name (offscreen, wayland, vnc, ...) is Qt's to check;
    // only X is probed, as Qt's X plugin would connect.
    const bool x11 = platform.empty() || platform.substr(0, 3) == "xcb";
    if (!x11)
        return {};
    const std::string_view display = Env("DISPLAY");
    if (display.empty()) {
        // Without a platform named, Qt may still find a Wayland compositor.
        if (platform.empty() && !Env("WAYLAND_DISPLAY").empty())
            return {};
        return std::string("dividra: no display: DISPLAY is not set").append(kWithoutWindow);
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        EndDisplayCheck();
        g_check = connection;
        return {};
    }
    xcb_disconnect(connection);
    return std::string("dividra: no display: no X server answers at DISPLAY=")
        .append(display)
        .append(kWithoutWindow);
}

void EndDisplayCheck()
{
    if (g_check)
        xcb_disconnect(g_check);
    g_check = nullptr;
}

} // namespace vcl
