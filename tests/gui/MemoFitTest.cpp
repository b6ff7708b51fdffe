// Result lines fit the results memo on one line each; the no-pair messages still wrap inside it.
#include "FormFixture.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The width that a line of the memo may take: its text area less the document's margins.
double UsableWidth(const vcl::TMemo* memo)
{
    return memo->viewport()->width() - 2 * memo->document()->documentMargin();
}

// Every line of a search that lets every pair of the class through.
std::vector<std::string> FullListing(calc::TTolerance tolerance)
{
    calc::ComboTable.count.store(0);
    calc::SearchCombos(tolerance, 0, 1000, 1, 1, 1);
    std::vector<std::string> lines;
    for (std::uint32_t i = 0; i < calc::ComboTable.count.load(); ++i)
        lines.push_back(calc::FormatComboLine(calc::ComboTable.records[i]));
    calc::ComboTable.count.store(0);
    return lines;
}

} // namespace

TEST_F(FormTest, EveryResultLineFitsTheMemoOnOneLine)
{
    ToSearchMode();
    vcl::TMemo* memo = form->Memo1;
    ASSERT_EQ(vcl::FontName(memo), QStringLiteral("PMingLiU"));
    // The font that the memo really draws with, not the one it asks for.
    const QFontInfo drawn(memo->font());
    EXPECT_EQ(drawn.family(), QStringLiteral("Liberation Serif")) << "Latin of the results memo";
    const QFontMetricsF metrics(memo->font());
    const double usable = UsableWidth(memo);

    std::vector<std::string> lines = FullListing(calc::TTolerance::Percent5);
    ASSERT_EQ(lines.size(), 2304u);
    const std::vector<std::string> onePercent = FullListing(calc::TTolerance::Percent1);
    ASSERT_EQ(onePercent.size(), 51984u);
    lines.insert(lines.end(), onePercent.begin(), onePercent.end());
    // The widest texts a listing writes below 100 V: four-character values and
    // two-digit voltages (the digits are all of one width).
    lines.push_back(calc::FormatComboLine({97.6, 9.76, 99.9999, 99.9999, 99.9999}));
    lines.push_back(calc::FormatComboLine({97.6, 1.02, 88.8888, 88.8888, 88.8888}));

    double widest = 0;
    std::string widestLine;
    for (const std::string& line : lines) {
        const double width = metrics.horizontalAdvance(QString::fromLatin1(line.data(), qsizetype(line.size())));
        if (width > widest) {
            widest = width;
            widestLine = line;
        }
    }
    std::printf("widest result line: %.1f px of %.1f px usable\n", widest, usable);
    EXPECT_LT(widest, usable) << "widest line \"" << widestLine << "\" is " << widest << " px, the memo has " << usable;

    // Laid out by the memo itself, the widest line takes one line.
    memo->SetText(QString::fromStdString(widestLine));
    QCoreApplication::processEvents();
    EXPECT_EQ(memo->document()->firstBlock().layout()->lineCount(), 1);
}

TEST_F(FormTest, NoPairMessagesWrapInsideTheMemo)
{
    ToSearchMode();
    vcl::TMemo* memo = form->Memo1;
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const double usable = UsableWidth(memo);
    struct Case {
        const char* tolerance;
        QRadioButton* button;
        int lines; // the 5% message is the longer one
    };
    const Case cases[] = {{"5%", form->RadioButton3, 2}, {"1%", form->RadioButton4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        QTest::mouseClick(c.button, Qt::LeftButton);
        SetSearchFields("3.3", "3.3", "3.3", "1.25", "1.25", "1.25");
        Click(form->Button1);
        QCoreApplication::processEvents();
        const QTextLayout* layout = memo->document()->firstBlock().layout();
        EXPECT_EQ(layout->lineCount(), c.lines) << memo->Text().toStdString();
        for (int i = 0; i < layout->lineCount(); ++i)
            EXPECT_LE(layout->lineAt(i).naturalTextWidth(), usable) << "line " << i;
        EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
    }
}
