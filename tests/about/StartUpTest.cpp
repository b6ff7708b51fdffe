// Start-up: the About dialog is built after the main window's first frame, yet before any input can reach it.
#include "Unit1.h"
#include "Unit3.h"
#include "vcl/Application.h"

#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Calls a function for each event of one kind that reaches an object; it
// goes with the object.
class OnEvent : public QObject {
public:
    OnEvent(QObject* watched, QEvent::Type type, std::function<void()> act)
        : QObject(watched)
        , m_type(type)
        , m_act(std::move(act))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            m_act();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_act;
};

// The program's start-up as its entry runs it, on the offscreen platform;
// `whileRunning` runs on the main window before it is shown.
void StartUp(const std::function<void()>& whileRunning)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_startup";
    static char* argv[] = {name, nullptr};
    vcl::TApplication app(argc, argv);
    app.SetErrorBox([](const QString&, const QString& text) { ADD_FAILURE() << text.toStdString(); });
    app.Initialize();
    app.CreateForm(Form1);
    app.CreateFormAfterFirstFrame(Form3);
    whileRunning();
    // A fault must fail the test, not hang it.
    QTimer::singleShot(10000, Form1, [] {
        ADD_FAILURE() << "start-up did not end";
        Form1->close();
    });
    app.Run();
    delete Form3;
    Form3 = nullptr;
    delete Form1;
}

} // namespace

TEST(StartUp, TheAboutDialogIsBuiltAfterTheFirstFrameAndButton2ShowsIt)
{
    bool missingAtFirstFrame = false;
    bool shownByButton2 = false;
    StartUp([&] {
        new OnEvent(Form1, QEvent::Paint, [&] {
            static bool first = true;
            if (first)
                missingAtFirstFrame = Form3 == nullptr;
            first = false;
        });
        auto* poll = new QTimer(Form1);
        QObject::connect(poll, &QTimer::timeout, Form1, [&, poll] {
            if (!Form3)
                return;
            poll->stop();
            EXPECT_FALSE(Form3->isVisible()) << "built hidden";
            QTimer::singleShot(0, Form3, [&] {
                shownByButton2 = Form3->isVisible();
                Form3->Button1->click();
            });
            QTest::mouseClick(Form1->Button2, Qt::LeftButton);
            Form1->close();
        });
        poll->start(1);
    });
    EXPECT_TRUE(missingAtFirstFrame) << "the dialog was built before the first frame";
    EXPECT_TRUE(shownByButton2);
}

TEST(StartUp, InputBeforeTheFirstFrameFindsTheAboutDialogBuilt)
{
    bool builtAtInput = false;
    StartUp([&] {
        // A key that arrives as the window is shown, before it is painted.
        new OnEvent(Form1, QEvent::Show, [] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            QCoreApplication::sendEvent(Form1->Edit4, &key);
        });
        new OnEvent(Form1->Edit4, QEvent::KeyPress, [&] { builtAtInput = Form3 != nullptr; });
        QTimer::singleShot(0, Form1, [] { Form1->close(); });
    });
    EXPECT_TRUE(builtAtInput);
}
