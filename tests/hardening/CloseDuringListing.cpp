// Helper process of the close test: the program's start-up, a full 1% listing, the main window closed mid-listing.
//
// Arguments: the number of lines after which the window is closed, and "between" to post the
// close from there (it then comes between two bursts of hand-overs, as a click on the close box
// does) instead of closing at once inside the hand-over of that line. Prints "closing <lines>"
// just before the close and "ended <lines>" when the event loop has returned; exits 0 unless
// something went wrong (an error box, or a line reaching the window after the close).
#include "ListingProcess.h"
#include "calc/calc.h"

#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    dividra_test::UseOffscreenUnlessNamed();
    const int closeAfter = argc > 1 ? std::atoi(argv[1]) : 1000;
    const bool between = argc > 2 && std::strcmp(argv[2], "between") == 0;

    vcl::TApplication app(argc, argv);
    int errors = 0;
    dividra_test::StartEveryPairListing(app, errors);

    int atClose = -1;
    const auto close = [&] {
        atClose = Form1->Memo1->LineCount();
        std::printf("closing %d\n", atClose);
        std::fflush(stdout);
        Form1->close();
    };
    // From the listing's own progress: a timer could first fire after its last line.
    Form1->Memo1->OnLineAdded = [&] {
        if (Form1->Memo1->LineCount() != closeAfter)
            return;
        if (between)
            QMetaObject::invokeMethod(Form1, close, Qt::QueuedConnection);
        else
            close();
    };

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
