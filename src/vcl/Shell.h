// Requests to the desktop shell: open a link in the program that handles it.
#pragma once

#include <QString>

class QWidget;

namespace vcl {

constexpr int SW_SHOWNORMAL = 1;

// Carries out an "open" request for a link. The program names what kind of
// link is expected: "iexplore" takes only the messenger's tencent: links,
// "explorer" only https: pages. Anything else is refused, so a changed
// setting can never make the shell run a command or open a local file.
// Returns whether the request was handed to the desktop.
bool ShellExecute(QWidget* owner, const QString& operation, const QString& program,
                  const QString& parameters, const QString& directory, int showCommand);

} // namespace vcl
