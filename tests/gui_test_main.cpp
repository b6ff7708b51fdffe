// Entry of the GUI tests: one application object on the offscreen platform for all cases.
#include "gui_test_support.h"

#include "vcl/Application.h"

#include "dividra/Version.h"

#include <gtest/gtest.h>

QStringList ErrorBoxLog::captions;
QStringList ErrorBoxLog::texts;

void ErrorBoxLog::Clear()
{
    captions.clear();
    texts.clear();
}

int main(int argc, char** argv)
{
    // ctest sets the platform in each test's environment; this default keeps a
    // test binary usable when it is started by hand or listed by discovery.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    vcl::TApplication app(argc, argv);
    app.Initialize();
    app.SetTitle(QStringLiteral(DIVIDRA_TITLE));
    // A real error box would wait for a click; the tests read what it shows.
    app.SetErrorBox([](const QString& caption, const QString& text) {
        ErrorBoxLog::captions.append(caption);
        ErrorBoxLog::texts.append(text);
    });
    return RUN_ALL_TESTS();
}
