// Whether the window can be shown at all: a display to show it on.
#pragma once

#include <string>

namespace vcl {

// Empty when the platform that the application will use can show a window;
// else one line for the user that says why not. Call it before the application
// object exists. When it finds an X server it stays connected to it until
// EndDisplayCheck: an X server with no other client (Xvfb, say) resets itself
// when its last client leaves, and the application would wait for that.
std::string NoDisplayReason();

// Closes the check's connection; call it once the application object exists.
void EndDisplayCheck();

} // namespace vcl
