// Helper process of the close test: the program's start-up, a full 1% listing, the main window closed mid-listing.
//
// Argument: the number of lines after which the window is closed. Prints "closing <lines>"
// just before the close and "ended <lines>" when the event loop has returned; exits 0 unless
// something went wrong (an error box, or a line reaching the window after the close).
#include "ListingProcess.h"
#include "calc/calc.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    dividra_test::UseOffscreenUnlessNamed();
    const int closeAfter = argc > 1 ? std::atoi(argv[1]) : 1000;

    vcl::TApplication app(argc, argv);
    int errors = 0;
    dividra_test::StartEveryPairListing(app, errors);

    int atClose = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, Form1, [&] {
        if (Form1->Memo1->LineCount() < closeAfter)
            return;
        watch.stop();
        atClose = Form1->Memo1->LineCount();
        std::printf("closing %d\n", atClose);
        std::fflush(stdout);
        Form1->close();
    });
    watch.start();

    app.Run();

    const int atEnd = Form1->Memo1->LineCount();
    std::printf("ended %d\n", atEnd);
    std::fflush(stdout);
    dividra_test::DeleteForms();

    if (errors != 0)
        return 2;
    if (atClose < closeAfter || atClose >= int(calc::ComboCapacity))
        return 3; // the close did not come during the listing
    if (atEnd != atClose)
        return 4; // a line reached the window after it was closed
    return 0;
}
