// The compute command in both modes: field checks, marks, results and errors.
#include "FormFixture.h"

#include <QSet>

using vcl::GetColor;
using vcl::clFieldError;
using vcl::clSilver;
using vcl::clWhite;
using dividra_test::kCompute;

namespace {

struct ForwardCase {
    const char* name;
    const char *r1, *r2, *vsense, *vsenseMin, *vsenseMax;
    int tol1, tol2; // list index, -1 for no choice
    const char *vout, *voutMin, *voutMax;
    bool rangeShown;
};

} // namespace

TEST_F(FormTest, ForwardComputeShowsVoutAndItsRange)
{
    const ForwardCase cases[] = {
        {"start-up, no tolerance", "1", "1", "1", "1", "1", -1, -1, "2.0000", "", "", false},
        {"start-up, both 5%", "1", "1", "1", "1", "1", 0, 0, "2.0000", "1.9048", "2.1053", true},
        {"3K 1K 5%/5%", "3K", "1K", "1.25", "1.2", "1.3", 0, 0, "5.0000", "4.4571", "5.6105", true},
        {"3K 1K 1%/1%", "3K", "1K", "1.25", "1.2", "1.3", 1, 1, "5.0000", "4.7287", "5.2788", true},
        {"3K 1K 5%/1%", "3K", "1K", "1.25", "1.2", "1.3", 0, 1, "5.0000", "4.5861", "5.4364", true},
        {"3000 1000 1%/5%", "3000", "1000", "1.25", "1.2", "1.3", 1, 0, "5.0000", "4.5943", "5.4463", true},
        {"VsenseMin above Vsense", "3K", "1K", "1.25", "1.3", "1.3", 0, 0, "5.0000", "", "", false},
        {"R1 0", "0", "4.7K", "1.25", "1.2", "1.3", 0, 0, "1.2500", "1.2000", "1.3000", true},
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        form->Edit1->setText(c.r1);
        form->Edit2->setText(c.r2);
        form->Edit4->setText(c.vsense);
        form->Edit6->setText(c.vsenseMin);
        form->Edit7->setText(c.vsenseMax);
        form->ComboBox1->setCurrentIndex(c.tol1);
        form->ComboBox2->setCurrentIndex(c.tol2);
        Click(form->Button1);
        EXPECT_TRUE(ErrorBoxLog::texts.isEmpty());
        EXPECT_EQ(form->Edit3->text(), QString::fromUtf8(c.vout));
        EXPECT_EQ(form->Edit5->text(), QString::fromUtf8(c.voutMin));
        EXPECT_EQ(form->Edit8->text(), QString::fromUtf8(c.voutMax));
        EXPECT_EQ(GetColor(form->Edit5), c.rangeShown ? clWhite : clSilver);
        EXPECT_EQ(GetColor(form->Edit8), c.rangeShown ? clWhite : clSilver);
        EXPECT_EQ(form->ValidityMask == Validity::All, c.rangeShown);
    }
}

TEST_F(FormTest, ForwardComputeMarksMissingChoicesAndBadRanges)
{
    Click(form->Button1);
    EXPECT_EQ(GetColor(form->ComboBox1), clFieldError);
    EXPECT_EQ(GetColor(form->ComboBox2), clFieldError);
    EXPECT_TRUE(form->Label18->isVisible());
    EXPECT_TRUE(form->Label19->isVisible());
    EXPECT_EQ(form->ValidityMask, Validity::All & ~(Validity::R1ToleranceChosen | Validity::R2ToleranceChosen));

    // A list that passes keeps its marks until the user picks: the compute does not clear them.
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox2->setCurrentIndex(0);
    form->Edit4->setText("1.25");
    form->Edit6->setText("1.3");
    form->Edit7->setText("1.2");
    Click(form->Button1);
    EXPECT_EQ(GetColor(form->ComboBox1), clFieldError);
    EXPECT_TRUE(form->Label18->isVisible());
    EXPECT_EQ(GetColor(form->Edit6), clFieldError);
    EXPECT_EQ(GetColor(form->Edit7), clFieldError);
    EXPECT_EQ(form->ValidityMask, Validity::All & ~(Validity::VsenseMinInRange | Validity::VsenseMaxInRange));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("2.5000"));

    // Equality passes both range checks.
    form->Edit6->setText("1.25");
    form->Edit7->setText("1.25");
    Click(form->Button1);
    EXPECT_EQ(GetColor(form->Edit6), clWhite);
    EXPECT_EQ(GetColor(form->Edit7), clWhite);
    EXPECT_EQ(form->Edit5->text(), QStringLiteral("2.3810"));
}

TEST_F(FormTest, AnEmptyFieldStopsTheForwardComputeBeforeParsing)
{
    form->Edit3->setText("old");
    vcl::SetColor(form->Edit3, clFieldError);
    vcl::SetColor(form->Edit6, clFieldError);
    form->Edit2->setText("");
    form->Edit7->setText("not a number"); // never parsed
    Click(form->Button1);
    EXPECT_TRUE(ErrorBoxLog::texts.isEmpty());
    EXPECT_EQ(GetColor(form->Edit2), clFieldError);
    for (vcl::TEdit* e : {form->Edit1, form->Edit4, form->Edit6, form->Edit7})
        EXPECT_EQ(GetColor(e), clWhite);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("old"));
    EXPECT_EQ(GetColor(form->Edit3), clFieldError);
    EXPECT_EQ(GetColor(form->ComboBox1), clWhite); // the choice checks did not run
    EXPECT_EQ(form->ValidityMask, Validity::All & ~Validity::R2Filled);
}

TEST_F(FormTest, ForwardErrorsEndTheComputeWhereTheyArise)
{
    struct ErrorCase {
        const char *r1, *r2, *vsense;
        const char* message;
    };
    const ErrorCase cases[] = {
        {"1k", "1", "1", "'1k' is not a valid floating point value."},
        {"1K5", "1", "1", "'1K5' is not a valid floating point value."},
        {"1", " ", "1", "' ' is not a valid floating point value."},
        {"1", "1", "1,5", "'1,5' is not a valid floating point value."},
        {"1", "0", "1", "Floating point division by zero."},
        {"0", "0", "1", "Invalid floating point operation."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        ErrorBoxLog::Clear();
        form->Edit3->setText("kept");
        form->Edit1->setText(c.r1);
        form->Edit2->setText(c.r2);
        form->Edit4->setText(c.vsense);
        Click(form->Button1);
        ASSERT_EQ(ErrorBoxLog::texts.size(), 1);
        EXPECT_EQ(ErrorBoxLog::texts.front(), QString::fromUtf8(c.message));
        EXPECT_EQ(form->Edit3->text(), QStringLiteral("kept"));
    }
}

TEST_F(FormTest, SearchChecksMarkFieldsAndRunNoSearchOnFailure)
{
    ToSearchMode();
    form->Memo1->SetText("kept");
    SetSearchFields("6", "4.4", "5.7", "1.25", "1.2", "1.3");
    Click(form->Button1);
    EXPECT_EQ(GetColor(form->Edit8), clFieldError);
    EXPECT_EQ(GetColor(form->Edit5), clWhite);
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("kept"));
    EXPECT_EQ(calc::ComboTable.count.load(), 0u);
    EXPECT_EQ(form->ValidityMask, Validity::All & ~Validity::VoutMaxInRange);

    // An empty field: marked, nothing parsed (the bad text elsewhere raises nothing).
    SetSearchFields("", "x", "5.7", "1.25", "1.2", "1.3");
    Click(form->Button1);
    EXPECT_TRUE(ErrorBoxLog::texts.isEmpty());
    EXPECT_EQ(GetColor(form->Edit3), clFieldError);
    EXPECT_EQ(GetColor(form->Edit8), clWhite);
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("kept"));
}

TEST_F(FormTest, SearchWithoutAFittingPairSaysSoByClass)
{
    ToSearchMode();
    SetSearchFields("3.3", "3.3", "3.3", "1.25", "1.25", "1.25");
    vcl::SetFont(form->Memo1, QStringLiteral("宋体"), 10);
    Click(form->Button1);
    EXPECT_EQ(form->Memo1->Text(),
              QStringLiteral("没有合适的电阻组合,要不把输出电压范围放宽一点或把电阻精度换成1%试下?"));
    EXPECT_EQ(vcl::FontName(form->Memo1), QStringLiteral("PMingLiU"));
    EXPECT_EQ(vcl::FontSize(form->Memo1), 8);
    EXPECT_EQ(form->Button1->text(), kCompute);
    for (QWidget* w : ListingControls())
        EXPECT_TRUE(w->isEnabled());

    QTest::mouseClick(form->RadioButton4, Qt::LeftButton);
    Click(form->Button1);
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("没有合适的电阻组合,要不把输出电压范围放宽一点试下?"));
    EXPECT_EQ(form->Worker(), nullptr);
}

TEST_F(FormTest, SearchWithAZeroReferenceRaisesAndChangesNothing)
{
    ToSearchMode();
    form->Memo1->SetText("kept");
    const std::pair<const char*, const char*> cases[] = {
        {"4.4", "Floating point division by zero."},
        {"0", "Invalid floating point operation."},
    };
    for (const auto& [voutMin, message] : cases) {
        SCOPED_TRACE(message);
        ErrorBoxLog::Clear();
        SetSearchFields("5", voutMin, "5.7", "1.25", "0", "1.3");
        Click(form->Button1);
        ASSERT_EQ(ErrorBoxLog::texts.size(), 1);
        EXPECT_EQ(ErrorBoxLog::texts.front(), QString::fromUtf8(message));
        EXPECT_EQ(form->Memo1->Text(), QStringLiteral("kept"));
        EXPECT_EQ(calc::ComboTable.count.load(), 0u);
        for (QWidget* w : ListingControls())
            EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(form->Worker(), nullptr);
    }
}

// What the user sees of a list's mark: its face in the very colour, flat, as
// a field's is, both when marked and when whitened again.
TEST_F(FormTest, AListsMarkIsItsWholeFaceInOneFlatColour)
{
    Click(form->Button1); // no choice: both lists are marked
    const auto faceColours = [](QComboBox* list) {
        const QImage face = list->grab().toImage();
        // The face between the frame and the arrow, above and below the text.
        QSet<QRgb> colours;
        for (int x = 3; x < face.width() - 20; ++x)
            for (int y : {3, face.height() - 4})
                colours.insert(face.pixel(x, y) | 0xFF000000u);
        return colours;
    };
    struct Case {
        const char* when;
        vcl::TColor colour;
    };
    const Case cases[] = {{"marked", clFieldError}, {"whitened by a choice", clWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.colour == clWhite) {
            form->ComboBox1->setCurrentIndex(1);
            form->ComboBox1Change();
        }
        const QSet<QRgb> colours = faceColours(form->ComboBox1);
        EXPECT_EQ(colours, QSet<QRgb>{vcl::ToQColor(c.colour).rgb()}) << colours.size() << " colours";
    }
    EXPECT_EQ(faceColours(form->ComboBox2), QSet<QRgb>{vcl::ToQColor(clFieldError).rgb()});
}
