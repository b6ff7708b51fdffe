// Helper process of the signal test: the program's start-up and a full 1% listing that a signal interrupts.
//
// Prints "listing <lines>" once the listing has passed a thousand lines and holds the listing there
// (the window serves its events meanwhile, the worker waits for its hand-over), so a signal finds
// it running however slowly the signal comes; a SIGINT, SIGTERM or SIGHUP must close the window as
// its close box does. Prints "ended <lines>" when the event loop has returned and exits 0, or 2
// after an error box. With the argument "deaf" its event loop stops at that line, and the signal
// finds no window that answers.
#include "ListingProcess.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstring>

#include <unistd.h>

int main(int argc, char** argv)
{
    dividra_test::UseOffscreenUnlessNamed();
    const bool deaf = argc > 1 && std::strcmp(argv[1], "deaf") == 0;
    vcl::TApplication app(argc, argv);
    int errors = 0;
    dividra_test::StartEveryPairListing(app, errors);

    Form1->Memo1->OnLineAdded = [&] {
        if (Form1->Memo1->LineCount() != 1000)
            return;
        std::printf("listing %d\n", Form1->Memo1->LineCount());
        std::fflush(stdout);
        // A window whose event loop is stuck: only signals reach the process.
        if (deaf)
            for (;;)
                ::pause();
        while (Form1->isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };

    app.Run();

    std::printf("ended %d\n", Form1->Memo1->LineCount());
    std::fflush(stdout);
    dividra_test::DeleteForms();
    return errors == 0 ? 0 : 2;
}
