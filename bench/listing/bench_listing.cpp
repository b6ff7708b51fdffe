// Times a full 51984-line listing in the real main window against two floors (its
// bare hand-overs; a bare memo given every line at once), a stop in the middle,
// and the program's peak memory after one and after twenty listings.
#include "Unit1.h"
#include "calc/calc.h"
#include "vcl/Application.h"

#include "dividra/Version.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kCompute = QStringLiteral("计算");

// The window is restored and every line stands in the memo's document.
bool ListingDone(TForm1* form)
{
    return form->Button1->text() == kCompute && form->Worker() && form->Worker()->Finished()
        && form->Edit3->isEnabled() && form->Memo1->PendingLines() == 0;
}

// Serves events as the program's own loop does until the condition holds.
void ServeUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    if (!done())
        loop.exec();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same hand-overs as the worker's, with nothing done on the UI side.
class BareHandOvers : public vcl::TThread {
protected:
    void Execute() override
    {
        Synchronize([] {});
        auto& table = calc::ComboTable;
        std::uint32_t i = 0;
        while (i < table.count.load(std::memory_order_acquire)) {
            const std::string line = calc::FormatComboLine(table.records[i]);
            lines.append(QString::fromLatin1(line.data(), qsizetype(line.size())));
            Synchronize([] {});
            ++i;
        }
        Synchronize([] {});
    }

public:
    QStringList lines;
};

// The second floor: a bare memo of the same size and font that receives all
// lines, formatted here, in one append.
double BareMemoMs(const QFont& font)
{
    QPlainTextEdit memo;
    memo.setFont(font);
    memo.resize(330, 120);
    memo.show();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    auto& table = calc::ComboTable;
    const std::uint32_t count = table.count.load(std::memory_order_acquire);
    QString text;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i != 0)
            text += QLatin1Char('\n');
        text += QLatin1StringView(calc::FormatComboLine(table.records[i]));
    }
    memo.appendPlainText(text);
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

double FloorMs()
{
    QPlainTextEdit memo;
    memo.resize(330, 120);
    memo.show();
    QElapsedTimer clock;
    clock.start();
    auto thread = vcl::TThread::CreateRunning<BareHandOvers>();
    ServeUntil([&] { return thread->Finished(); });
    memo.setPlainText(thread->lines.join(QLatin1Char('\n')));
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

void FillFullSearch(TForm1* form)
{
    form->RadioButton1->setChecked(true);
    form->RadioButton4->setChecked(true);
    form->Edit3->setText("1");
    form->Edit5->setText("0");
    form->Edit8->setText("1000");
    form->Edit4->setText("1");
    form->Edit6->setText("1");
    form->Edit7->setText("1");
}

long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    app.Initialize();
    app.SetTitle(QStringLiteral(DIVIDRA_TITLE));
    app.CreateForm(Form1);
    Form1->show();
    FillFullSearch(Form1);

    // Twenty listings: the time of each, the peak memory after the first and
    // after the last.
    constexpr int kListings = 20;
    constexpr int kRuns = 7;
    std::vector<double> listing, floor, bareMemo;
    long peakAfterOneKb = 0;
    for (int run = 0; run < kListings; ++run) {
        QElapsedTimer clock;
        clock.start();
        Form1->Button1Click();
        ServeUntil([] { return ListingDone(Form1); });
        listing.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (Form1->Memo1->LineCount() != int(calc::ComboCapacity)) {
            std::printf("listing wrote %d lines, expected %u\n", Form1->Memo1->LineCount(), calc::ComboCapacity);
            return 1;
        }
        if (run == 0)
            peakAfterOneKb = PeakMemoryKb();
    }
    // Measured before the floor runs, whose own memos would add to it.
    const long peakKb = PeakMemoryKb();
    for (int run = 0; run < kRuns; ++run)
        floor.push_back(FloorMs());
    for (int run = 0; run < kRuns; ++run)
        bareMemo.push_back(BareMemoMs(Form1->Memo1->font()));

    // A stop in the middle of a full listing.
    std::vector<double> restore;
    std::vector<int> extraLines;
    for (int run = 0; run < kRuns; ++run) {
        Form1->Button1Click();
        ServeUntil([] { return Form1->Memo1->LineCount() >= 20000; });
        QElapsedTimer clock;
        clock.start();
        Form1->Button1Click(); // reads stop
        const int atStop = Form1->Memo1->LineCount();
        const bool restored = Form1->Button1->text() == kCompute && Form1->Edit3->isEnabled();
        restore.push_back(restored ? double(clock.nsecsElapsed()) / 1e6 : -1);
        ServeUntil([] { return Form1->Worker()->Finished(); });
        QCoreApplication::processEvents();
        extraLines.push_back(Form1->Memo1->LineCount() - atStop);
    }

    const double listingMs = Median(listing), floorMs = Median(floor), bareMs = Median(bareMemo);
    std::printf("full listing, 51984 lines, click to caption restored and all lines in the memo: median %.1f ms (min %.1f, max %.1f)\n",
                listingMs, *std::min_element(listing.begin(), listing.end()),
                *std::max_element(listing.begin(), listing.end()));
    std::printf("floor 1 (bare hand-overs + one batched insert):       median %.1f ms\n", floorMs);
    std::printf("floor 2 (bare memo, every line in one append):        median %.1f ms\n", bareMs);
    std::printf("listing / floor 1: %.2f\n", listingMs / floorMs);
    std::printf("listing / floor 2: %.2f\n", listingMs / bareMs);
    std::printf("peak memory of the process: %.1f MB after 1 full listing, %.1f MB after %d (ratio %.2f)\n",
                double(peakAfterOneKb) / 1024.0, double(peakKb) / 1024.0, kListings,
                double(peakKb) / double(peakAfterOneKb));
    std::printf("stop in the middle: window restored within %.3f ms (median); lines after the stop: max %d\n",
                Median(restore), *std::max_element(extraLines.begin(), extraLines.end()));
    delete Form1;
    return 0;
}
