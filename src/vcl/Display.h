// Whether the window can be shown at all: a display to show it on.
#pragma once

#include <string>

namespace vcl {

// Empty when the platform that the application will use can show a window;
// else one line for the user that says why not. Reads the environment only:
// call it before the application object exists.
std::string NoDisplayReason();

} // namespace vcl
