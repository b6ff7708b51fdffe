// Helper process of the signal test: the program's start-up and a full 1% listing that a signal interrupts.
//
// Prints "listing <lines>" once the listing has passed a thousand lines, then waits; a SIGINT,
// SIGTERM or SIGHUP must close the window as its close box does. Prints "ended <lines>" when
// the event loop has returned and exits 0, or 2 after an error box.
#include "Listings.h"
#include "Unit1.h"
#include "Unit3.h"
#include "vcl/Application.h"

#include "dividra/Version.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    int errors = 0;
    app.SetErrorBox([&errors](const QString&, const QString& text) {
        std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
        ++errors;
    });
    app.Initialize();
    app.SetTitle(QStringLiteral(DIVIDRA_TITLE));
    app.CreateForm(Form1);
    app.CreateForm(Form3);

    QTimer::singleShot(0, Form1, [] {
        Form1->RadioButton1->setChecked(true);
        Form1->RadioButton4->setChecked(true);
        dividra_test::SetSearchFields(Form1, dividra_test::kEveryPair);
        Form1->Button1->click();
    });
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, Form1, [&] {
        if (Form1->Memo1->LineCount() < 1000)
            return;
        watch.stop();
        std::printf("listing %d\n", Form1->Memo1->LineCount());
        std::fflush(stdout);
    });
    watch.start();

    app.Run();

    std::printf("ended %d\n", Form1->Memo1->LineCount());
    std::fflush(stdout);
    delete Form3;
    Form3 = nullptr;
    delete Form1;
    Form1 = nullptr;
    return errors == 0 ? 0 : 2;
}
