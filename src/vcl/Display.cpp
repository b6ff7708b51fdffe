// The display check: is there an X server (or another chosen platform) to show the window on; the watch over the platform's start.
#include "vcl/Display.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <unistd.h>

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

namespace {

// Qt's messages while the platform starts, to pass on once it has started.
struct HeldMessage {
    QtMsgType type;
    // The context's texts are Qt's own literals and category names, which live on.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::mutex g_heldLock;
std::vector<HeldMessage> g_held;
QtMessageHandler g_beforeWatch = nullptr;

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    std::unique_lock lock(g_heldLock);
    if (type != QtFatalMsg) {
        g_held.push_back({type, context.file, context.line, context.function, context.category, message});
        return;
    }
    // The platform could not start: Qt would abort now. Its own state is half
    // built, so nothing more of it runs.
    std::vector<std::string> messages;
    for (const HeldMessage& held : g_held)
        messages.push_back(held.text.toStdString());
    messages.push_back(message.toStdString());
    const std::string line = PlatformFailureReason(messages, Env("DISPLAY"), Env("WAYLAND_DISPLAY")) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

// The name in Qt's words 'platform plugin "NAME"', or empty.
std::string_view PluginNamed(std::string_view message)
{
    constexpr std::string_view kPlugin = "platform plugin \"";
    const std::size_t start = message.find(kPlugin);
    if (start == std::string_view::npos)
        return {};
    const std::size_t from = start + kPlugin.size();
    const std::size_t end = message.find('"', from);
    return end == std::string_view::npos ? std::string_view() : message.substr(from, end - from);
}

} // namespace

std::string PlatformFailureReason(const std::vector<std::string>& qtMessages, std::string_view display,
                                  std::string_view waylandDisplay)
{
    // Qt says for each platform that it tries and that fails either
    //   Could not find the Qt platform plugin "NAME" in "..."
    //   Could not load the Qt platform plugin "NAME" in "..." even though it was found.
    std::string reasons;
    for (const std::string& message : qtMessages) {
        const std::string_view name = PluginNamed(message);
        if (name.empty())
            continue;
        if (!reasons.empty())
            reasons += "; ";
        reasons.append(name).append(": ");
        if (message.starts_with("Could not find"))
            reasons += "not installed";
        else if (name.substr(0, 3) == "xcb")
            reasons += display.empty() ? std::string("DISPLAY is not set")
                                       : std::string("no X server answers at DISPLAY=").append(display);
        else if (name.substr(0, 7) == "wayland")
            reasons += waylandDisplay.empty()
                ? std::string("WAYLAND_DISPLAY is not set")
                : std::string("no compositor answers at WAYLAND_DISPLAY=").append(waylandDisplay);
        else
            reasons += "cannot start";
    }
    if (reasons.empty()) {
        // Some other fatal start: its first line.
        const std::string& last = qtMessages.empty() ? std::string() : qtMessages.back();
        reasons = last.substr(0, last.find('\n'));
    }
    return std::string("dividra: no window platform can start (").append(reasons).append(")").append(kWithoutWindow);
}

void WatchPlatformStart()
{
    const std::unique_lock lock(g_heldLock);
    g_held.clear();
    g_beforeWatch = qInstallMessageHandler(HoldOrEnd);
}

void EndPlatformStartWatch()
{
    std::vector<HeldMessage> held;
    {
        const std::unique_lock lock(g_heldLock);
        qInstallMessageHandler(g_beforeWatch);
        held.swap(g_held);
    }
    for (const HeldMessage& message : held)
        qt_message_output(message.type,
                          QMessageLogContext(message.file, message.line, message.function, message.category),
                          message.text);
}

} // namespace vcl
