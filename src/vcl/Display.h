// Whether the window can be shown at all: a display to show it on, a platform that starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// Empty when the platform that the application will use can show a window;
// else one line for the user that says why not. Call it before the application
// object exists. When it finds an X server it stays connected to it until
// EndDisplayCheck: an X server with no other client (Xvfb, say) resets itself
// when its last client leaves, and the application would wait for that.
std::string NoDisplayReason();

// Closes the check's connection; call it once the application object exists.
void EndDisplayCheck();

// Qt ends the program with an abort and advice to reinstall when no platform
// that it tries can start (a platform without its plugin, a stale
// WAYLAND_DISPLAY and no DISPLAY ...). Between these two calls, around the
// construction of the application object, that ends the program instead
// with one line on stderr that names the platforms and why each failed, and
// the exit code 1. Qt's messages meanwhile are held back, and passed on at
// the end when the platform has started.
void WatchPlatformStart();
void EndPlatformStartWatch();

// The one line for the platforms that Qt tried and could not start, from Qt's
// messages while it tried, and the environment's DISPLAY and WAYLAND_DISPLAY.
std::string PlatformFailureReason(const std::vector<std::string>& qtMessages, std::string_view display,
                                  std::string_view waylandDisplay);

} // namespace vcl
