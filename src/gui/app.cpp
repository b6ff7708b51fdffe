// The entry: initialise the application, create both windows, serve events until the main window closes.
#include "SolverEntry.h"
#include "StartOptions.h"
#include "Unit1.h"
#include "Unit3.h"
#include "vcl/Application.h"
#include "vcl/Display.h"

#include "dividra/Version.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The window's fixed place on the screen and its bobbing need a platform that
// lets a program move its window: on a desktop that offers both, take X11.
void PreferX11()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char** argv)
{
    // The command line first: --help, --version and its errors need no display.
    StartOptions start;
    if (const int code = ReadStartOptions(argc, argv, start); code >= 0)
        return code;
    PreferX11();
    // Without a display Qt would abort with advice to reinstall; say what is missing.
    if (const std::string reason = vcl::NoDisplayReason(); !reason.empty()) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    vcl::TApplication app(argc, argv);
    vcl::EndDisplayCheck();
    LoadSolverTranslation();
    if (start.solver)
        return RunSolverAlone(start);
    try {
        app.Initialize();
        app.SetTitle(QStringLiteral(DIVIDRA_TITLE));
        app.CreateForm(Form1);
        app.CreateFormAfterFirstFrame(Form3);
        app.Run();
    } catch (...) {
        app.ShowException(std::current_exception());
    }
    delete Form3;
    Form3 = nullptr;
    delete Form1;
    return 0;
}
