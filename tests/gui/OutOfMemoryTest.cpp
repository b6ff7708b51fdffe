// Memory running out: a failed allocation ends the worker's body silently; one where Qt may be half way ends the program.
//
// This test program replaces the global operator new, so that allocations fail on purpose: on
// the worker's thread once it has made a given number of them, or on the calling thread while
// a FailHere object lives.
#include "FormFixture.h"
#include "FailingNew.h"

#include "dividra/Version.h"

#include "vcl/Application.h"

#include <QClipboard>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <new>

using dividra_test::kCompute;
using dividra_test::kStop;
using dividra_test::ServeUntil;

namespace {

// Allocations that the worker ("PrintR") may still make before each further one fails; < 0: no limit.
std::atomic<long> g_workerAllowance{-1};
thread_local bool t_failHere = false;

bool OnTheWorker()
{
    char name[16] = {};
    return pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strcmp(name, "PrintR") == 0;
}

}  // namespace

bool dividra_test::ShouldFailAllocation()
{
    if (t_failHere)
        return true;
    if (g_workerAllowance.load(std::memory_order_relaxed) < 0 || !OnTheWorker())
        return false;
    return g_workerAllowance.fetch_sub(1) <= 0;
}

namespace {

// Every allocation on this thread fails while it lives.
struct FailHere {
    FailHere() { t_failHere = true; }
    ~FailHere() { t_failHere = false; }
};

class OutOfMemory : public FormTest {
protected:
    void TearDown() override
    {
        g_workerAllowance = -1;
        FormTest::TearDown();
    }
    void StartFullListing()
    {
        ToSearchMode();
        form->RadioButton4->setChecked(true);
        SetSearchFields(dividra_test::kEveryPair);
        Click(form->Button1);
    }
};

} // namespace

TEST_F(OutOfMemory, AFailedAllocationInTheWorkerEndsItsBodySilently)
{
    // The worker fails at different points: before its first hand-over (the caption still
    // reads compute), at its first line, and after a few hundred lines.
    for (long allowance : {0L, 1L, 2L, 300L, 301L, 302L}) {
        SCOPED_TRACE(testing::Message() << "allocations allowed to the worker: " << allowance);
        ErrorBoxLog::Clear();
        g_workerAllowance = allowance;
        StartFullListing();
        ThreadM* worker = form->Worker();
        ASSERT_NE(worker, nullptr);
        ASSERT_TRUE(ServeUntil([&] { return worker->Finished(); }));
        g_workerAllowance = -1;
        QCoreApplication::processEvents();

        // No error box, no further line, and the end changes are not made.
        EXPECT_TRUE(ErrorBoxLog::texts.isEmpty()) << ErrorBoxLog::texts.join(" | ").toStdString();
        const QStringList lines = form->Memo1->Lines();
        EXPECT_LT(lines.size(), 1000);
        for (qsizetype i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines[i].toStdString(), calc::FormatComboLine(calc::ComboTable.records[i]));
        EXPECT_EQ(form->Button1->text(), allowance == 0 ? kCompute : kStop);
        for (QWidget* w : ListingControls())
            EXPECT_FALSE(w->isEnabled());

        // The stop branch restores the window.
        if (form->Button1->text() == kStop) {
            Click(form->Button1);
            EXPECT_EQ(form->Button1->text(), kCompute);
            for (QWidget* w : ListingControls())
                EXPECT_TRUE(w->isEnabled());
        }
        // The next listing runs in full and restores the window at its end.
        Click(form->Button1);
        ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }, 60000));
        EXPECT_EQ(form->Memo1->LineCount(), int(calc::ComboCapacity));
        for (QWidget* w : ListingControls())
            EXPECT_TRUE(w->isEnabled());
        ToForwardMode();
    }
}

// An allocation that fails inside Qt, or in a handler whose calls into Qt it may have cut short,
// leaves Qt's state unknown: the program ends at once with one line and the exit code 1, without
// an error box, which would need Qt too.
TEST_F(OutOfMemory, AFailedAllocationWhereQtMayBeHalfWayEndsTheProgramWithOneLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The line is the last that it writes; Qt may have written its own before.
    const char* kLine =
        "(^|\n)dividra: out of memory inside the window system; the program cannot go on \\(see ulimit -v\\)\n$";
    struct Case {
        const char* name;
        std::function<void(TForm1*)> run;
    };
    const Case cases[] = {
        {"the forward compute, its first allocation failing",
         [](TForm1* form) {
             vcl::Guard([&] {
                 const FailHere fail;
                 form->Button1Click();
             });
         }},
        {"out of Qt's own event dispatch",
         [](TForm1* form) {
             QMetaObject::invokeMethod(form, [] { throw std::bad_alloc(); }, Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
        {"the error box cannot be built",
         [](TForm1*) {
             vcl::Application->SetErrorBox([](const QString&, const QString&) { throw std::bad_alloc(); });
             vcl::Application->ShowException(std::make_exception_ptr(std::runtime_error("lost")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                c.run(form.get());
                std::exit(0);
            },
            testing::ExitedWithCode(1), kLine);
    }
}

// An error box that fails for another reason is left out; the program goes on.
TEST_F(OutOfMemory, AnErrorBoxThatFailsOtherwiseDoesNotEndTheProgram)
{
    vcl::Application->SetErrorBox([](const QString&, const QString&) { throw std::runtime_error("no box"); });
    vcl::Guard([] { throw std::runtime_error("lost"); });
    // Back to the log that the other tests read.
    vcl::Application->SetErrorBox([](const QString& caption, const QString& text) {
        ErrorBoxLog::captions.append(caption);
        ErrorBoxLog::texts.append(text);
    });
    Click(form->Button1);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("2.0000"));
}

// The memo's copy holds the text alone, not Qt's copy of the selection as a document.
TEST_F(OutOfMemory, ACopyOfTheMemoGivesTheClipboardItsPlainText)
{
    StartFullListing();
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }, 60000));
    form->Memo1->Flush();
    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->Memo1, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(copied.size(), qsizetype(calc::ComboCapacity));
    EXPECT_EQ(copied.front().toStdString(), calc::FormatComboLine(calc::ComboTable.records[0]));
    EXPECT_EQ(copied.back().toStdString(), calc::FormatComboLine(calc::ComboTable.records[calc::ComboCapacity - 1]));

}
