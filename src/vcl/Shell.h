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
// The link's text reaches the desktop exactly as written, as the one argument
// of the link launcher, never through a command shell.
// Returns whether the request was handed to the desktop.
bool ShellExecute(QWidget* owner, const QString& operation, const QString& program,
                  const QString& parameters, const QString& directory, int showCommand);

// The program that opens a link on this desktop: xdg-open, unless set to
// another one (the tests set a recorder).
QString LinkLauncher();
void SetLinkLauncher(const QString& program);

} // namespace vcl
