// The listing worker: lines in table order, the caption, the controls, stops and closing.
#include "FormFixture.h"

#include <QDir>
#include <QFile>

#include <thread>

using dividra_test::kCompute;
using dividra_test::kSixteenPairs;
using dividra_test::kStop;
using dividra_test::ServeUntil;

namespace {

// The first line of the 16-pair search.
const char* const kFirstLine = "R1 = 3K,  R2 = 1K;    Vout = 5.0000 V   ( 4.4571 ~ 5.6105)";

} // namespace

// The memo is seeded with old text and the ten controls are checked before any event is served, so
// their disabled state has to come from the click itself, not from the worker.
TEST_F(FormTest, ListsEveryPairInTableOrderThenRestoresTheWindow)
{
    ToSearchMode();
    SetSearchFields(kSixteenPairs);
    // This text must be gone by the end: a leftover line would make the count below 17 instead of
    // 16.
    form->Memo1->SetText("old text");
    Click(form->Button1);
    // While the listing runs the ten controls are disabled and Button1 stays usable.
    for (QWidget* w : ListingControls())
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(form->Button1->isEnabled());

    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
    const QStringList lines = form->Memo1->Lines();
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.front(), QString::fromLatin1(kFirstLine));
    // R1 rises from line to line and each ratio lies close to 3, which fits Vout = 1.25 * (1 + R1
    // / R2) near 5 V.
    const char* const pairs[16][2] = {{"3", "1"},   {"3.3", "1.1"}, {"3.6", "1.2"}, {"3.9", "1.3"},
                                      {"8.2", "2.7"}, {"9.1", "3"},   {"10", "3.3"},  {"11", "3.6"},
                                      {"13", "4.3"},  {"27", "9.1"},  {"30", "10"},   {"33", "11"},
                                      {"36", "12"},   {"39", "13"},   {"82", "27"},   {"91", "30"}};
    for (int i = 0; i < 16; ++i) {
        const QString start = QStringLiteral("R1 = %1K,  R2 = %2K;    Vout = ").arg(pairs[i][0], pairs[i][1]);
        EXPECT_TRUE(lines[i].startsWith(start)) << "line " << i << ": " << lines[i].toStdString();
    }
    // A pair whose ratio is not exactly 3: 8.2 / 2.7 = 3.037, and 1.25 * 4.037 = 5.0463. The lower
    // limit takes R1 5% low, R2 5% high and a Vsense of 1.2: 1.2 * (1 + 7.79 / 2.835) = 4.4974.
    EXPECT_EQ(lines[4], QStringLiteral("R1 = 8.2K,  R2 = 2.7K;    Vout = 5.0463 V   ( 4.4974 ~ 5.6637)"));
    for (QWidget* w : ListingControls())
        EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(form->Button1->text(), kCompute);
}

TEST_F(FormTest, TheWorkerShowsStopWhileItLists)
{
    StartEveryPairListing(form->RadioButton4);
    ASSERT_TRUE(ServeUntil([&] { return form->Button1->text() == kStop; }));
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }, 60000));
    // 51984 is 228 * 228, each of 228 values for R1 with each of them for R2.
    EXPECT_EQ(form->Memo1->LineCount(), 51984);
    // The last pair has equal resistors, so Vout is twice a Vsense of 1. With 1% parts the limits
    // are 1 + 0.99 / 1.01 = 1.9802 and 1 + 1.01 / 0.99 = 2.0202.
    EXPECT_EQ(form->Memo1->Lines().back(),
              QStringLiteral("R1 = 97.6K,  R2 = 97.6K;    Vout = 2.0000 V   ( 1.9802 ~ 2.0202)"));
}

TEST_F(FormTest, AStopRestoresTheWindowAtOnceAndAddsAtMostOneLine)
{
    StartEveryPairListing(form->RadioButton4);
    ASSERT_TRUE(ServeUntil([&] { return form->Memo1->LineCount() >= 100; }));
    ASSERT_EQ(form->Button1->text(), kStop);

    Click(form->Button1);
    // Taken before any event is served, so lines that arrive after the stop can be told from
    // earlier ones. The caption and controls below must likewise be restored by the click alone.
    const int atStop = form->Memo1->LineCount();
    EXPECT_EQ(form->Button1->text(), kCompute);
    for (QWidget* w : ListingControls())
        EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(form->Worker()->Terminated());

    ASSERT_TRUE(ServeUntil([&] { return form->Worker()->Finished(); }));
    // Delivers what the worker may still have queued before it finished; without this a late line
    // would escape the count.
    QCoreApplication::processEvents();
    // One hand-over may already be under way when the stop comes, hence the allowance of a single
    // line.
    EXPECT_LE(form->Memo1->LineCount(), atStop + 1);
    // Shows that the stop cut the listing short and did not merely arrive after its end.
    EXPECT_LT(form->Memo1->LineCount(), 51984);
    EXPECT_EQ(form->Button1->text(), kCompute);
}

TEST_F(FormTest, ASearchRightAfterAStopListsOnlyItsOwnLines)
{
    StartEveryPairListing(form->RadioButton4);
    ASSERT_TRUE(ServeUntil([&] { return form->Memo1->LineCount() >= 10; }));
    Click(form->Button1); // stop
    // At once a new search, before the stopped worker has necessarily ended.
    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
    // The class button and the fields take input here only because the stop has already enabled
    // them again.
    SetSearchFields(kSixteenPairs);
    Click(form->Button1);
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
    const QStringList lines = form->Memo1->Lines();
    // One stray line from the stopped worker would make this 17.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.front(), QString::fromLatin1(kFirstLine));
}

TEST_F(FormTest, AComputeRightAfterTheStartWaitsForTheEarlierWorker)
{
    ToSearchMode();
    SetSearchFields(kSixteenPairs);
    // Two computes in one go: the second comes before the first worker's
    // first hand-over has run, while the caption still reads compute.
    form->Button1Click();
    // Called directly, not through a mouse click. As the caption has not changed yet, this call
    // must count as a second compute and not as a stop.
    form->Button1Click();
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
    // Lines of both runs together would give 32; a second call taken as a stop could leave fewer
    // than 16.
    EXPECT_EQ(form->Memo1->LineCount(), 16);
}

TEST_F(FormTest, TheWorkerThreadIsNamedForDebuggers)
{
    StartEveryPairListing(form->RadioButton4);
    ASSERT_TRUE(ServeUntil([&] { return form->Button1->text() == kStop; }));
    bool found = false;
    // On Linux this directory holds one entry per thread of the process, and its comm file holds
    // the thread's name with a newline at the end, hence the trimming.
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "PrintR")
            found = true;
    }
    EXPECT_TRUE(found);
    // Stops the long listing and waits for the worker, so the fixture does not tear the window
    // down in the middle of it.
    Click(form->Button1);
    ASSERT_TRUE(ServeUntil([&] { return form->Worker()->Finished(); }));
}

TEST_F(FormTest, ClosingDuringAListingEndsAtOnce)
{
    StartEveryPairListing(form->RadioButton4);
    ASSERT_TRUE(ServeUntil([&] { return form->Memo1->LineCount() >= 10; }));
    // Fetched before the close, because the wait below still asks this worker whether it has
    // finished.
    ThreadM* worker = form->Worker();
    form->close();
    // The worker ends without a further line reaching the window.
    const int atClose = form->Memo1->LineCount();
    ASSERT_TRUE(ServeUntil([&] { return worker->Finished(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Memo1->LineCount(), atClose);
    EXPECT_FALSE(form->isVisible());
    // Destroys the closed window inside the test, after the last use of the worker pointer. The
    // reset in TearDown then finds an empty pointer and does nothing.
    form.reset();
}
