// Pasted texts that the key filters never see, in every field of both modes: a right result or exactly one clear error.
#include "gui/FormFixture.h"

#include "dividra/Version.h"

#include <QClipboard>
#include <QGuiApplication>

#include <string>
#include <vector>

using vcl::GetColor;
using vcl::clFieldError;
using vcl::clSilver;
using vcl::clWhite;
using dividra_test::kCompute;
using dividra_test::kSixteenPairs;
using dividra_test::ServeUntil;

namespace {

// What one compute with one pasted field gives.
struct Outcome {
    enum Kind {
        Empty,    // the emptiness check marks the field; nothing is parsed, nothing else changes
        Error,    // exactly this one message in the error box; nothing shown changes
        Shows,    // forward mode: no message, these texts in Edit3, Edit5 and Edit8 ("" = emptied)
        Marked,   // search mode: a range check fails, no search runs, the memo keeps its content
        Searches, // search mode: the field reads as `value` and the search of those values is listed
    } kind;
    std::string message;
    std::string vout, voutMin, voutMax;
    double value = 0;
};

Outcome Empty() { return {Outcome::Empty, {}, {}, {}, {}}; }
Outcome Fails(std::string message) { return {Outcome::Error, std::move(message), {}, {}, {}}; }
Outcome Invalid(const std::string& text) { return Fails("'" + text + "' is not a valid floating point value."); }
Outcome Overflow() { return Fails("Floating point overflow."); }
Outcome Shows(std::string vout, std::string voutMin, std::string voutMax)
{
    return {Outcome::Shows, {}, std::move(vout), std::move(voutMin), std::move(voutMax)};
}
Outcome Marked() { return {Outcome::Marked, {}, {}, {}, {}}; }
Outcome Searches(double value) { return {Outcome::Searches, {}, {}, {}, {}, value}; }

// A paste is cut to the field's length limit (QLineEdit's 32767 characters), so the
// field holds the first 32767 of these 100,000 digits.
const std::string kNines(100000, '9');
const std::string kThird = "0." + std::string(99999, '3'); // reads as the double nearest 1/3
constexpr int kFieldLimit = 32767;
// A right-to-left mark and a right-to-left override between digits; a NUL between digits.
const std::string kDirectionMarks = "1\u200F2\u202E3";
const std::string kNul("1\0" "2", 3);

// Forward mode, all fields 1 and both tolerances 5%: Vout 2.0000, range 1.9048 to 2.1053.
// R1 and R2 are read by ParseResistance, which names the first prefix that is no number;
// the three reference fields by the number text conversion, which names the whole text.
const Outcome kBase = Shows("2.0000", "1.9048", "2.1053");
struct ForwardRow {
    const char* name;
    std::string text;
    Outcome r1, r2, vsense, vsenseMin, vsenseMax;
};
const std::vector<ForwardRow>& ForwardTable()
{
    static const std::vector<ForwardRow> rows = {
        {"empty", "", Empty(), Empty(), Empty(), Empty(), Empty()},
        {"blanks", "   ", Invalid(" "), Invalid(" "), Invalid("   "), Invalid("   "), Invalid("   ")},
        {"lone minus", "-", Invalid("-"), Invalid("-"), Invalid("-"), Invalid("-"), Invalid("-")},
        // No field admits a typed sign, but a pasted one is a number for the voltage fields.
        {"minus one", "-1", Invalid("-"), Invalid("-"), Shows("-2.0000", "", ""), Shows("2.0000", "-1.9048", "2.1053"),
         Shows("2.0000", "", "")},
        {"huge exponent", "1e999", Invalid("1e"), Invalid("1e"), Overflow(), Overflow(), Overflow()},
        {"nan", "nan", Invalid("n"), Invalid("n"), Invalid("nan"), Invalid("nan"), Invalid("nan")},
        {"inf", "inf", Invalid("i"), Invalid("i"), Invalid("inf"), Invalid("inf"), Invalid("inf")},
        {"decimal comma", "1,5", Invalid("1,"), Invalid("1,"), Invalid("1,5"), Invalid("1,5"), Invalid("1,5")},
        {"lower-case kilo", "1k", Invalid("1k"), Invalid("1k"), Invalid("1k"), Invalid("1k"), Invalid("1k")},
        {"Chinese digit", "五", Invalid("五"), Invalid("五"), Invalid("五"), Invalid("五"), Invalid("五")},
        {"leading tab", "\t1", Invalid("\t"), Invalid("\t"), Invalid("\t1"), Invalid("\t1"), Invalid("\t1")},
        {"trailing newline", "1\n", Invalid("1\n"), Invalid("1\n"), Invalid("1\n"), Invalid("1\n"), Invalid("1\n")},
        {"100,000 nines", kNines, Overflow(), Overflow(), Overflow(), Overflow(), Overflow()},
        // Marks that turn the text's direction, and a NUL: the message carries them all.
        {"direction marks", kDirectionMarks, Invalid("1\u200F"), Invalid("1\u200F"), Invalid(kDirectionMarks),
         Invalid(kDirectionMarks), Invalid(kDirectionMarks)},
        {"NUL", kNul, Invalid(std::string("1\0", 2)), Invalid(std::string("1\0", 2)), Invalid(kNul), Invalid(kNul),
         Invalid(kNul)},
        // R1 = 1/3 ohm: (1/3 + 1) * 1 / 1, and its worst cases with 5% parts.
        {"100,000-digit third", kThird, Shows("1.3333", "1.3016", "1.3684"), Shows("4.0000", "3.7143", "4.3158"),
         Shows("0.6667", "", ""), Shows("2.0000", "0.6349", "2.1053"), Shows("2.0000", "", "")},
    };
    return rows;
}

// Search mode, the 16-pair search: Vout 5, VoutMin 4.4, VoutMax 5.7, Vsense 1.25,
// VsenseMin 1.2, VsenseMax 1.3, 5%. All six fields use the number text conversion.
struct SearchRow {
    const char* name;
    std::string text;
    Outcome vout, vsense, voutMin, voutMax, vsenseMin, vsenseMax;
};
const std::vector<SearchRow>& SearchTable()
{
    static const std::vector<SearchRow> rows = {
        {"empty", "", Empty(), Empty(), Empty(), Empty(), Empty(), Empty()},
        {"blanks", "   ", Invalid("   "), Invalid("   "), Invalid("   "), Invalid("   "), Invalid("   "),
         Invalid("   ")},
        {"lone minus", "-", Invalid("-"), Invalid("-"), Invalid("-"), Invalid("-"), Invalid("-"), Invalid("-")},
        // A negative lower bound only widens the search; elsewhere -1 leaves its range.
        {"minus one", "-1", Marked(), Marked(), Searches(-1), Marked(), Searches(-1), Marked()},
        {"huge exponent", "1e999", Overflow(), Overflow(), Overflow(), Overflow(), Overflow(), Overflow()},
        {"nan", "nan", Invalid("nan"), Invalid("nan"), Invalid("nan"), Invalid("nan"), Invalid("nan"),
         Invalid("nan")},
        {"inf", "inf", Invalid("inf"), Invalid("inf"), Invalid("inf"), Invalid("inf"), Invalid("inf"),
         Invalid("inf")},
        {"decimal comma", "1,5", Invalid("1,5"), Invalid("1,5"), Invalid("1,5"), Invalid("1,5"), Invalid("1,5"),
         Invalid("1,5")},
        {"lower-case kilo", "1k", Invalid("1k"), Invalid("1k"), Invalid("1k"), Invalid("1k"), Invalid("1k"),
         Invalid("1k")},
        {"Chinese digit", "五", Invalid("五"), Invalid("五"), Invalid("五"), Invalid("五"), Invalid("五"),
         Invalid("五")},
        {"leading tab", "\t1", Invalid("\t1"), Invalid("\t1"), Invalid("\t1"), Invalid("\t1"), Invalid("\t1"),
         Invalid("\t1")},
        {"trailing newline", "1\n", Invalid("1\n"), Invalid("1\n"), Invalid("1\n"), Invalid("1\n"), Invalid("1\n"),
         Invalid("1\n")},
        {"100,000 nines", kNines, Overflow(), Overflow(), Overflow(), Overflow(), Overflow(), Overflow()},
        {"direction marks", kDirectionMarks, Invalid(kDirectionMarks), Invalid(kDirectionMarks),
         Invalid(kDirectionMarks), Invalid(kDirectionMarks), Invalid(kDirectionMarks), Invalid(kDirectionMarks)},
        {"NUL", kNul, Invalid(kNul), Invalid(kNul), Invalid(kNul), Invalid(kNul), Invalid(kNul), Invalid(kNul)},
        // VsenseMin 1/3 asks for a ratio of at least 12.2 and at most 3.38: no pair, said in the memo.
        {"100,000-digit third", kThird, Marked(), Marked(), Searches(1.0 / 3), Marked(), Searches(1.0 / 3), Marked()},
    };
    return rows;
}

// The text as the field holds it after a paste.
QString Pasted(const std::string& text)
{
    return QString::fromStdString(text).left(kFieldLimit);
}

// Where the listing of a search ends up: its lines, or the no-pair message of the 5% class.
QStringList ExpectedMemo(double voutMin, double voutMax, double vsense, double vsenseMin, double vsenseMax)
{
    QStringList lines =
        dividra_test::ExpectedLines(calc::TTolerance::Percent5, voutMin, voutMax, vsense, vsenseMin, vsenseMax);
    if (lines.isEmpty())
        lines.append(QStringLiteral("没有合适的电阻组合,要不把输出电压范围放宽一点或把电阻精度换成1%试下?"));
    return lines;
}

class BadInput : public FormTest {
protected:
    void ExpectOneError(const std::string& message)
    {
        ASSERT_EQ(ErrorBoxLog::texts.size(), 1) << ErrorBoxLog::texts.join(" | ").toStdString();
        EXPECT_EQ(ErrorBoxLog::texts.front(), QString::fromStdString(message));
        EXPECT_EQ(ErrorBoxLog::captions.front(), QStringLiteral(DIVIDRA_TITLE));
    }
    void ExpectNoError()
    {
        EXPECT_TRUE(ErrorBoxLog::texts.isEmpty()) << ErrorBoxLog::texts.join(" | ").toStdString();
    }
    void ExpectForwardShows(const Outcome& o)
    {
        EXPECT_EQ(form->Edit3->text().toStdString(), o.vout);
        EXPECT_EQ(form->Edit5->text().toStdString(), o.voutMin);
        EXPECT_EQ(form->Edit8->text().toStdString(), o.voutMax);
        EXPECT_EQ(GetColor(form->Edit5), o.voutMin.empty() ? clSilver : clWhite);
        EXPECT_EQ(GetColor(form->Edit8), o.voutMax.empty() ? clSilver : clWhite);
    }
    void ExpectIdle()
    {
        EXPECT_EQ(form->Button1->text(), kCompute);
        for (QWidget* w : ListingControls())
            EXPECT_TRUE(w->isEnabled());
    }
    // A good search: its 16 lines, and the window idle again.
    void GoodSearch(const QStringList& sixteen)
    {
        ErrorBoxLog::Clear();
        SetSearchFields(kSixteenPairs);
        Click(form->Button1);
        ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
        ExpectNoError();
        ASSERT_EQ(form->Memo1->Lines(), sixteen);
    }
};

} // namespace

// The texts above as a paste puts them into a field: a paste bypasses the key
// filters and gives the field the very text that setText gives it.
TEST_F(BadInput, APasteGivesTheFieldTheTextThatTheTableSets)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("probe"));
    if (clipboard->text() != QStringLiteral("probe"))
        GTEST_SKIP() << "this platform has no clipboard";
    for (const ForwardRow& row : ForwardTable()) {
        SCOPED_TRACE(row.name);
        if (row.text.empty())
            continue;
        clipboard->setText(QString::fromStdString(row.text));
        form->Edit1->clear();
        form->Edit1->paste();
        EXPECT_EQ(form->Edit1->text(), Pasted(row.text));
        form->Edit1->setText(QString::fromStdString(row.text));
        EXPECT_EQ(form->Edit1->text(), Pasted(row.text));
    }
}

TEST_F(BadInput, EveryForwardFieldGivesAResultOrOneClearErrorAndTheWindowGoesOn)
{
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox2->setCurrentIndex(0);
    Click(form->Button1);
    ASSERT_NO_FATAL_FAILURE(ExpectForwardShows(kBase));

    for (const ForwardRow& row : ForwardTable()) {
        const std::pair<vcl::TEdit*, const Outcome*> fields[] = {
            {form->Edit1, &row.r1},        {form->Edit2, &row.r2},        {form->Edit4, &row.vsense},
            {form->Edit6, &row.vsenseMin}, {form->Edit7, &row.vsenseMax},
        };
        static const char* const names[] = {"R1", "R2", "Vsense", "VsenseMin", "VsenseMax"};
        for (int column = 0; column < 5; ++column) {
            const auto& [edit, outcome] = fields[column];
            SCOPED_TRACE(testing::Message() << row.name << " in " << names[column]);
            ErrorBoxLog::Clear();
            vcl::SetColor(form->Edit3, clWhite);
            edit->setText(QString::fromStdString(row.text));
            Click(form->Button1);
            // The compute never changes what was pasted.
            EXPECT_EQ(edit->text(), Pasted(row.text));
            switch (outcome->kind) {
            case Outcome::Empty:
                ExpectNoError();
                EXPECT_EQ(GetColor(edit), clFieldError);
                ExpectForwardShows(kBase);
                break;
            case Outcome::Error:
                ExpectOneError(outcome->message);
                ExpectForwardShows(kBase);
                break;
            case Outcome::Shows:
                ExpectNoError();
                ExpectForwardShows(*outcome);
                break;
            default:
                ADD_FAILURE() << "no such outcome in forward mode";
            }

            // The window goes on: with the field good again, the compute is right.
            ErrorBoxLog::Clear();
            edit->setText(QStringLiteral("1"));
            Click(form->Button1);
            ExpectNoError();
            ExpectForwardShows(kBase);
            EXPECT_EQ(form->ValidityMask, Validity::All);
        }

        // The three output fields: a paste there is simply replaced by the result.
        for (vcl::TEdit* out : {form->Edit3, form->Edit5, form->Edit8}) {
            ErrorBoxLog::Clear();
            out->setText(QString::fromStdString(row.text));
            Click(form->Button1);
            ExpectNoError();
            ExpectForwardShows(kBase);
        }
    }
}

TEST_F(BadInput, EverySearchFieldGivesAResultOrOneClearErrorAndTheMemoIsKept)
{
    const QStringList sixteen = ExpectedMemo(4.4, 5.7, 1.25, 1.2, 1.3);
    ASSERT_EQ(sixteen.size(), 16);
    ToSearchMode();
    ASSERT_NO_FATAL_FAILURE(GoodSearch(sixteen));

    for (const SearchRow& row : SearchTable()) {
        // The base values in the order of the columns, and the field of each.
        const char* const good[] = {"5", "1.25", "4.4", "5.7", "1.2", "1.3"};
        const std::pair<vcl::TEdit*, const Outcome*> fields[] = {
            {form->Edit3, &row.vout},    {form->Edit4, &row.vsense},    {form->Edit5, &row.voutMin},
            {form->Edit8, &row.voutMax}, {form->Edit6, &row.vsenseMin}, {form->Edit7, &row.vsenseMax},
        };
        for (int column = 0; column < 6; ++column) {
            const auto& [edit, outcome] = fields[column];
            static const char* const names[] = {"Vout", "Vsense", "VoutMin", "VoutMax", "VsenseMin", "VsenseMax"};
            SCOPED_TRACE(testing::Message() << row.name << " in " << names[column]);
            ErrorBoxLog::Clear();
            edit->setText(QString::fromStdString(row.text));
            Click(form->Button1);
            EXPECT_EQ(edit->text(), Pasted(row.text));
            switch (outcome->kind) {
            case Outcome::Empty:
            case Outcome::Error:
            case Outcome::Marked:
                if (outcome->kind == Outcome::Error) {
                    ExpectOneError(outcome->message);
                } else {
                    ExpectNoError();
                }
                if (outcome->kind == Outcome::Empty) {
                    EXPECT_EQ(GetColor(edit), clFieldError);
                }
                if (outcome->kind == Outcome::Marked) {
                    EXPECT_NE(form->ValidityMask & Validity::AllConsistent, Validity::AllConsistent);
                }
                // No search ran, no listing started, and the memo still shows the last one.
                EXPECT_EQ(calc::ComboTable.count.load(), 0u);
                ExpectIdle();
                EXPECT_EQ(form->Memo1->Lines(), sixteen);
                break;
            case Outcome::Searches: {
                ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
                ExpectNoError();
                double values[] = {5, 1.25, 4.4, 5.7, 1.2, 1.3};
                values[column] = outcome->value;
                const QStringList lines = form->Memo1->Lines();
                EXPECT_EQ(lines, ExpectedMemo(values[2], values[3], values[1], values[4], values[5]));
                ExpectIdle();
                break;
            }
            default:
                ADD_FAILURE() << "no such outcome in search mode";
            }

            // The window goes on: with the field good again, the 16 pairs are listed.
            edit->setText(QString::fromUtf8(good[column]));
            ASSERT_NO_FATAL_FAILURE(GoodSearch(sixteen));
        }
    }
}
