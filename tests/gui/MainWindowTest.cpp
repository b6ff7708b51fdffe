// The main window's start state, its two modes and its size rules.
#include "Accessibility.h"
#include "DarkDesktop.h"
#include "FormFixture.h"

#include "dividra/Version.h"
#include "vcl/Application.h"

#include <QAbstractItemView>
#include <QGroupBox>

#include <optional>

using vcl::GetColor;
using dividra_test::kCompute;
using dividra_test::kSixteenPairs;
using dividra_test::ServeUntil;

namespace {

// One row of the layout table. The control is reached through a function, so the table names no
// particular window and the loop passes in the fixture's current one.
struct Placement {
    const char* name;
    QWidget* (*control)(TForm1*);
    QRect geometry;
};

} // namespace

// The visibility checks rely on SetUp having shown the window, since a child of a hidden window
// reports itself as not visible.
TEST_F(FormTest, StartsInForwardModeAsDesigned)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dividra v1.2"));
    EXPECT_EQ(form->size(), QSize(622, 266));
    EXPECT_EQ(form->pos(), QPoint(238, 140));
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_FALSE(form->RadioButton1->isChecked());
    EXPECT_TRUE(form->InSearchMode() == false);

    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_FALSE(form->Label18->isVisible());
    EXPECT_FALSE(form->Label19->isVisible());
    EXPECT_FALSE(form->RadioButton3->isEnabled());
    EXPECT_FALSE(form->RadioButton4->isEnabled());
    // 5% is already checked while its group is disabled, so a first switch to search mode finds a
    // class chosen.
    EXPECT_TRUE(form->RadioButton3->isChecked());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 20);

    for (vcl::TEdit* e : {form->Edit1, form->Edit2, form->Edit4, form->Edit6, form->Edit7})
        EXPECT_EQ(e->text(), QStringLiteral("1")) << e->objectName().toStdString();
    for (vcl::TEdit* e : {form->Edit3, form->Edit5, form->Edit8})
        EXPECT_TRUE(e->text().isEmpty());
    // Index -1 means that no tolerance is picked yet. A compute in this state marks both lists,
    // which the tolerance test further down relies on.
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->ComboBox2->currentIndex(), -1);
    EXPECT_EQ(form->ComboBox1->count(), 2);
    EXPECT_EQ(form->ComboBox1->itemText(0), QStringLiteral("5%"));
    EXPECT_EQ(form->ComboBox1->itemText(1), QStringLiteral("1%"));
    EXPECT_EQ(form->Button1->text(), kCompute);
    EXPECT_EQ(form->Button2->text(), QStringLiteral("关于"));
    EXPECT_EQ(form->Label18->text(), QStringLiteral("←请选择精度！"));
    EXPECT_EQ(form->RadioButton2->text(), QStringLiteral("由电阻组合得到输出电压"));
    EXPECT_EQ(form->RadioButton1->text(), QStringLiteral("由输出电压得到电阻组合"));
    EXPECT_EQ(form->GroupBox2->title(), QStringLiteral("电阻精度"));
    EXPECT_TRUE(form->Memo1->isReadOnly());
}

TEST_F(FormTest, ControlsStandWhereTheDesignPutsThem)
{
    // Geometry counts from the parent's corner, not the window's. That is why RadioButton2 and
    // RadioButton3 can both start at (8, 16): they stand in different group boxes. Memo1 and
    // Panel1 do overlap, but the mode decides which of the two is visible.
    const Placement placements[] = {
        {"Image10", [](TForm1* f) -> QWidget* { return f->Image10; }, {8, 8, 250, 194}},
        {"Edit3", [](TForm1* f) -> QWidget* { return f->Edit3; }, {336, 24, 65, 25}},
        {"Edit5", [](TForm1* f) -> QWidget* { return f->Edit5; }, {472, 24, 65, 25}},
        {"Edit8", [](TForm1* f) -> QWidget* { return f->Edit8; }, {544, 24, 65, 25}},
        {"Edit4", [](TForm1* f) -> QWidget* { return f->Edit4; }, {336, 56, 65, 25}},
        {"Edit6", [](TForm1* f) -> QWidget* { return f->Edit6; }, {472, 56, 65, 25}},
        {"Edit7", [](TForm1* f) -> QWidget* { return f->Edit7; }, {544, 56, 65, 25}},
        {"Panel1", [](TForm1* f) -> QWidget* { return f->Panel1; }, {296, 96, 313, 81}},
        {"Edit1", [](TForm1* f) -> QWidget* { return f->Edit1; }, {40, 8, 65, 25}},
        {"Edit2", [](TForm1* f) -> QWidget* { return f->Edit2; }, {40, 48, 65, 25}},
        {"ComboBox1", [](TForm1* f) -> QWidget* { return f->ComboBox1; }, {176, 10, 49, 21}},
        {"ComboBox2", [](TForm1* f) -> QWidget* { return f->ComboBox2; }, {176, 50, 49, 21}},
        {"Memo1", [](TForm1* f) -> QWidget* { return f->Memo1; }, {280, 88, 330, 120}},
        {"Panel2", [](TForm1* f) -> QWidget* { return f->Panel2; }, {256, 184, 361, 73}},
        {"Button2", [](TForm1* f) -> QWidget* { return f->Button2; }, {0, 8, 33, 57}},
        {"Button1", [](TForm1* f) -> QWidget* { return f->Button1; }, {40, 8, 33, 57}},
        {"GroupBox1", [](TForm1* f) -> QWidget* { return f->GroupBox1; }, {80, 0, 185, 65}},
        {"RadioButton2", [](TForm1* f) -> QWidget* { return f->RadioButton2; }, {8, 16, 169, 17}},
        {"RadioButton1", [](TForm1* f) -> QWidget* { return f->RadioButton1; }, {8, 40, 169, 17}},
        {"GroupBox2", [](TForm1* f) -> QWidget* { return f->GroupBox2; }, {280, 0, 73, 65}},
        {"RadioButton3", [](TForm1* f) -> QWidget* { return f->RadioButton3; }, {8, 16, 49, 17}},
        {"RadioButton4", [](TForm1* f) -> QWidget* { return f->RadioButton4; }, {8, 40, 49, 17}},
    };
    for (const Placement& p : placements)
        EXPECT_EQ(p.control(form.get())->geometry(), p.geometry) << p.name;

    // For the labels only the top left corner is compared; their sizes are left open.
    const std::pair<QLabel*, QPoint> labels[] = {
        {form->Label5, {296, 32}},  {form->Label10, {408, 24}}, {form->Label16, {440, 32}},
        {form->Label9, {280, 64}},  {form->Label11, {408, 56}}, {form->Label17, {440, 64}},
        {form->Label7, {8, 14}},    {form->Label13, {114, 7}},  {form->Label15, {145, 16}},
        {form->Label18, {229, 16}}, {form->Label8, {8, 52}},    {form->Label12, {114, 48}},
        {form->Label20, {145, 54}}, {form->Label19, {229, 54}},
    };
    // The label's own text identifies a failing row, so this table needs no name column.
    for (const auto& [label, pos] : labels)
        EXPECT_EQ(label->pos(), pos) << label->text().toStdString();
}

TEST_F(FormTest, ColoursAndFontsAfterStartUp)
{
    // The casts give the elements of the braced list one common pointer type; with mixed types the
    // loop could not deduce its list.
    for (QWidget* w : {static_cast<QWidget*>(form.get()), form->Panel1, form->Panel2,
                       static_cast<QWidget*>(form->GroupBox1), static_cast<QWidget*>(form->GroupBox2)})
        EXPECT_EQ(GetColor(w), vcl::clFormFace);
    // Input fields, lists and the memo are white, in contrast to the containers above, which carry
    // the form's face colour.
    for (QWidget* w : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Edit8),
                       static_cast<QWidget*>(form->ComboBox1), static_cast<QWidget*>(form->Memo1)})
        EXPECT_EQ(GetColor(w), vcl::clWhite);
    EXPECT_EQ(form->Label18->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // The font expected on one control: family name, size and weight.
    struct FontCase {
        QWidget* control;
        const char* name;
        int size;
        bool bold;
    };
    // A sample with at least one control for each kind of text: buttons, labels, memo and field.
    // Some family names are Chinese, so they are read as UTF-8 below.
    const FontCase fonts[] = {
        {form->Button1, "宋体", 10, false},          {form->RadioButton1, "宋体", 9, false},
        {form->RadioButton3, "Times New Roman", 9, false}, {form->GroupBox2, "宋体", 9, false},
        {form->Label5, "MS Serif", 10, true},        {form->Label10, "Times New Roman", 16, true},
        {form->Label13, "Palatino Linotype", 14, true}, {form->Label18, "宋体", 10, false},
        {form->Memo1, "PMingLiU", 8, false},         {form->Edit1, "MS Sans Serif", 8, false},
    };
    for (const FontCase& f : fonts) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(vcl::FontName(f.control), QString::fromUtf8(f.name));
        EXPECT_EQ(vcl::FontSize(f.control), f.size);
        EXPECT_EQ(f.control->font().bold(), f.bold);
    }
}

// Goes to search mode, back and in again, because the return to 5% shows only after 1% has been
// picked in between.
TEST_F(FormTest, SearchModeShowsTheMemoAndAlwaysStartsWithFivePercent)
{
    ToSearchMode();
    EXPECT_TRUE(form->InSearchMode());
    EXPECT_TRUE(form->Memo1->isVisible());
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_FALSE(form->Panel1->isVisible());
    EXPECT_TRUE(form->RadioButton3->isEnabled());
    EXPECT_TRUE(form->RadioButton4->isEnabled());
    EXPECT_EQ(form->size(), QSize(622, 296));
    EXPECT_EQ(form->Memo1->height(), 120);
    // The memo starts at 88 and is 120 high, and a gap of 8 follows: 88 + 120 + 8 = 216.
    EXPECT_EQ(form->Panel2->y(), 216);

    // Leaves 1% checked before going away, so that the last check can tell a real reset from a
    // button that was simply untouched.
    QTest::mouseClick(form->RadioButton4, Qt::LeftButton);
    ASSERT_TRUE(form->RadioButton4->isChecked());
    ToForwardMode();
    EXPECT_FALSE(form->Memo1->isVisible());
    EXPECT_TRUE(form->Panel1->isVisible());
    EXPECT_FALSE(form->RadioButton3->isEnabled());
    EXPECT_EQ(form->size(), QSize(622, 266));
    // Panel2 goes back up by 32, from 216 to 184, while the window itself gets only 30 lower.
    EXPECT_EQ(form->Panel2->y(), 184);
    ToSearchMode();
    EXPECT_TRUE(form->RadioButton3->isChecked());
}

TEST_F(FormTest, ModeSwitchesWhitenTheirFieldsAndKeepTexts)
{
    form->Edit3->setText("5.0000");
    // The marks are painted by hand, so the test depends on the mode switch alone and not on a
    // compute that would set them.
    vcl::SetColor(form->Edit3, vcl::clFieldError);
    vcl::SetColor(form->Edit5, vcl::clSilver);
    vcl::SetColor(form->Edit8, vcl::clSilver);
    // Set while the memo is still hidden; the text has to survive both switches.
    form->Memo1->SetText("kept");
    ToSearchMode();
    EXPECT_EQ(GetColor(form->Edit3), vcl::clFieldError); // the search keeps Vout's mark
    EXPECT_EQ(GetColor(form->Edit5), vcl::clWhite);
    EXPECT_EQ(GetColor(form->Edit8), vcl::clWhite);
    // Marks a field in search mode too, so the way back has something to whiten besides Edit3,
    // which kept its mark.
    vcl::SetColor(form->Edit5, vcl::clFieldError);
    ToForwardMode();
    for (vcl::TEdit* e : {form->Edit3, form->Edit5, form->Edit8})
        EXPECT_EQ(GetColor(e), vcl::clWhite);
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("5.0000"));
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("kept"));
}

// A click on a mode button that is already checked must not run the mode switch again, as that
// would put the class back to 5%.
TEST_F(FormTest, ClickOnTheCheckedModeButtonChangesNothing)
{
    form->resize(622, 266);
    ToForwardMode();
    EXPECT_FALSE(form->InSearchMode());
    EXPECT_EQ(form->size(), QSize(622, 266));
    ToSearchMode();
    // A height other than the 296 that search mode starts with, and a class other than 5%, make a
    // repeated switch visible.
    form->resize(622, 400);
    QTest::mouseClick(form->RadioButton4, Qt::LeftButton);
    ToSearchMode();
    EXPECT_TRUE(form->RadioButton4->isChecked());
    EXPECT_EQ(form->height(), 400);
}

// The width stays at 622 in both modes. Forward mode also fixes the height at 266, while search
// mode accepts heights from 296 up and gives the extra room to the memo.
TEST_F(FormTest, ResizeRulesHoldTheWindowSize)
{
    // One request and its outcome: the mode, the size asked for, the size the window ends up with,
    // and where the memo and Panel2 then stand.
    struct ResizeCase {
        bool search;
        QSize asked;
        QSize got;
        int memoHeight;
        int panel2Top;
    };
    // In search mode the memo is 176 lower than the window and Panel2 starts 80 above the bottom
    // edge: a height of 400 gives 224 and 320. A height of 250 is raised to 296, which gives 120
    // and 216. The rows share one window, so each starts from the size the row before left.
    const ResizeCase cases[] = {
        {false, {700, 266}, {622, 266}, 120, 184},
        {false, {500, 400}, {622, 266}, 120, 184},
        {false, {622, 200}, {622, 266}, 120, 184},
        {true, {622, 400}, {622, 400}, 224, 320},
        {true, {622, 250}, {622, 296}, 120, 216},
        {true, {800, 500}, {622, 500}, 324, 420},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.search ? "search " : "forward ") << c.asked.width() << "x"
                                        << c.asked.height());
        if (c.search)
            ToSearchMode();
        else
            ToForwardMode();
        form->resize(c.asked);
        // Lets pending events run, so the sizes are read after the layout has settled.
        QCoreApplication::processEvents();
        EXPECT_EQ(form->size(), c.got);
        EXPECT_EQ(form->Memo1->height(), c.memoHeight);
        EXPECT_EQ(form->Panel2->y(), c.panel2Top);
        if (c.search) {
            // QRect's bottom() is top + height - 1, hence the + 1; the 8 is the gap. For a height
            // of 400: 88 + 224 + 8 = 320.
            EXPECT_EQ(form->Panel2->y(), form->Memo1->geometry().bottom() + 1 + 8);
        }
    }
}

// Marks both lists first, then picks in one after the other, to show that each handler leaves the
// other list's mark alone.
TEST_F(FormTest, ChoosingATolerancePickClearsOnlyItsOwnMarks)
{
    form->Button1Click(); // marks both lists
    ASSERT_TRUE(form->Label18->isVisible());
    ASSERT_TRUE(form->Label19->isVisible());
    form->ComboBox1->setCurrentIndex(1);
    // The handler is called directly, so the check does not depend on whether setCurrentIndex
    // triggers it.
    form->ComboBox1Change();
    EXPECT_FALSE(form->Label18->isVisible());
    EXPECT_EQ(GetColor(form->ComboBox1), vcl::clWhite);
    EXPECT_TRUE(form->Label19->isVisible());
    EXPECT_EQ(GetColor(form->ComboBox2), vcl::clFieldError);
    form->ComboBox2->setCurrentIndex(0);
    form->ComboBox2Change();
    EXPECT_FALSE(form->Label19->isVisible());
    EXPECT_EQ(GetColor(form->ComboBox2), vcl::clWhite);
}

// Needs no window, hence a plain TEST. Judging by the rows, the last character decides: letters,
// digits and the question mark get a stop, a closing bracket and a stop do not. This fits a
// comparison of character codes with that of the stop, 46: '7' is 55 and '?' is 63, but ')' is 41.
// Chinese text gets the ASCII stop as well, and an empty message, having no last character, stays
// empty.
TEST(ErrorBox, AddsAFullStopAfterALetterOrDigit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Floating point division by zero", "Floating point division by zero."},
        {"'abc' is not a valid floating point value", "'abc' is not a valid floating point value."},
        {"ends with a digit 7", "ends with a digit 7."},
        {"already a stop.", "already a stop."},
        {"a question?", "a question?."},
        {"(bracket)", "(bracket)"},
        {"", ""},
        {"中文", "中文."},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(vcl::TApplication::ErrorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

// Runs a compute that fails and then one that succeeds in the same window, so an error must
// neither end the program nor leave the form stuck.
TEST_F(FormTest, AnErrorInAHandlerReachesTheErrorBoxAndTheWindowGoesOn)
{
    form->Edit1->setText("abc");
    // Both tolerances have to be picked, otherwise the compute would mark the lists instead of
    // reporting the bad number.
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox2->setCurrentIndex(0);
    Click(form->Button1);
    // An assertion that ends the test, because front() on an empty list is not allowed.
    ASSERT_EQ(ErrorBoxLog::texts.size(), 1);
    EXPECT_EQ(ErrorBoxLog::captions.front(), QStringLiteral(DIVIDRA_TITLE));
    // The message quotes only the first character of the entry, not the whole of "abc".
    EXPECT_EQ(ErrorBoxLog::texts.front(), QStringLiteral("'a' is not a valid floating point value."));
    EXPECT_TRUE(form->Edit3->text().isEmpty());

    form->Edit1->setText("3");
    Click(form->Button1);
    EXPECT_EQ(ErrorBoxLog::texts.size(), 1);
    // R2 and Vsense still hold their initial 1, so Vout = 1 * (1 + 3 / 1) = 4.0000.
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("4.0000"));
}

TEST_F(FormTest, TabRunsThroughTheFieldsThenTheCheckedButtonOfEachGroup)
{
    ToSearchMode();
    // Keyboard focus is reported only for the active window; without this focusWidget() could
    // return null.
    form->activateWindow();
    form->Edit3->setFocus();
    QCoreApplication::processEvents();
    // In search mode the resistor panel is hidden: the Vout row, the Vsense
    // row, the memo, the checked mode button, the checked class, the buttons.
    const QWidget* expected[] = {form->Edit5, form->Edit8, form->Edit4, form->Edit6, form->Edit7, form->Memo1,
                                 form->RadioButton1, form->RadioButton3, form->Button1, form->Button2};
    // Each Tab goes to the control that has the focus at that moment, so one wrong step also
    // upsets the steps after it. The memo is in the chain, which means Tab has to leave it and not
    // be swallowed as text.
    for (const QWidget* next : expected) {
        QWidget* focused = QApplication::focusWidget();
        // Stops here if the focus is lost, since the next lines use the pointer.
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << "after " << focused->metaObject()->className();
    }
}

TEST_F(FormTest, EveryControlThatTakesTheFocusHasANameForScreenReaders)
{
    // Both modes: the memo and the resistor panel are each hidden in one of them.
    EXPECT_EQ(dividra_test::UnnamedFocusableControls(form.get()), QStringList());
    // The second pass covers the memo and the tolerance buttons, which are hidden or disabled at
    // start-up.
    ToSearchMode();
    EXPECT_EQ(dividra_test::UnnamedFocusableControls(form.get()), QStringList());
    // A field's name says which value it holds, not that it is a text.
    EXPECT_NE(dividra_test::AccessibleName(form->Edit5), dividra_test::AccessibleName(form->Edit8));
    EXPECT_TRUE(dividra_test::AccessibleName(form->Edit6).contains(QStringLiteral("Vsense")));
}

// Tab reaches each radio group at its checked button only, however the check got there.
TEST_F(FormTest, TabStopsAtTheCheckedButtonOfEachGroupOnly)
{
    // Puts the focus on a control, presses Tab the given number of times and returns the controls
    // reached in order. The starting control is not part of the result, so three steps give three
    // entries.
    const auto walk = [&](QWidget* from, int steps) {
        from->setFocus();
        QCoreApplication::processEvents();
        std::vector<QWidget*> reached;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.push_back(QApplication::focusWidget());
        }
        return reached;
    };
    // Has to come before the first walk, which sends its keys to the application's focus widget.
    form->activateWindow();
    // At start-up the tolerance group is disabled: after the lists come the
    // checked mode button and the two buttons.
    EXPECT_EQ(walk(form->ComboBox2, 3), (std::vector<QWidget*>{form->RadioButton2, form->Button1, form->Button2}));

    // 1% picked, forward mode and back: the search starts again at 5%, and Tab finds it there.
    ToSearchMode();
    // With 1% checked, the walk from the memo must pass over the 5% button, although that one
    // stands first in its group.
    QTest::mouseClick(form->RadioButton4, Qt::LeftButton);
    EXPECT_EQ(walk(form->Memo1, 2), (std::vector<QWidget*>{form->RadioButton1, form->RadioButton4}));
    ToForwardMode();
    ToSearchMode();
    // The third step shows that Tab leaves the group after its checked button and does not go on
    // to RadioButton4.
    EXPECT_EQ(walk(form->Memo1, 3), (std::vector<QWidget*>{form->RadioButton1, form->RadioButton3, form->Button1}));
    // Shift+Tab walks back the same way.
    QTest::keyClick(form->Button1, Qt::Key_Backtab);
    // Coming from the other side, Shift+Tab must also land on the checked button and skip
    // RadioButton4.
    EXPECT_EQ(QApplication::focusWidget(), form->RadioButton3);
    QTest::keyClick(form->RadioButton3, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->RadioButton1);

    // The arrow keys still move the check within a group, and the tab stop follows it.
    QTest::keyClick(form->RadioButton1, Qt::Key_Up);
    // RadioButton2 stands above RadioButton1, so Up moves the check there. That also switches to
    // forward mode, which brings back ComboBox2 for the walk below.
    EXPECT_TRUE(form->RadioButton2->isChecked());
    EXPECT_EQ(walk(form->ComboBox2, 1), (std::vector<QWidget*>{form->RadioButton2}));
}

// What a grab shows inside each group box's frame, where no control stands: the group's own face.
TEST_F(FormTest, GroupBoxesShowTheFormFaceInsideTheirFrames)
{
    ToSearchMode(); // both groups enabled
    // Colours are compared by name, #rrggbb, which leaves out alpha and gives readable failure
    // messages.
    const QString face = vcl::ToQColor(vcl::clFormFace).name();
    for (QGroupBox* group : {form->GroupBox1, form->GroupBox2}) {
        SCOPED_TRACE(group->title().toStdString());
        // The same point is used for the picture and for the child controls, so the check relies
        // on one image pixel per widget unit.
        const QImage image = group->grab().toImage();
        // Inside the frame: below the title, clear of its lines and of every control.
        const QRect inside = group->contentsRect().adjusted(3, 3, -3, -3);
        // Counts the points really compared. Without it the test would pass if the controls
        // covered the whole area.
        int seen = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QPoint p(x, y);
                bool underAControl = false;
                // Each control is widened by one pixel on all sides, so pixels at its very edge
                // are left out of the comparison.
                for (QWidget* child : group->findChildren<QWidget*>())
                    underAControl = underAControl || child->geometry().adjusted(-1, -1, 1, 1).contains(p);
                if (underAControl)
                    continue;
                ++seen;
                // Ends the test at the first wrong pixel instead of reporting thousands of them.
                ASSERT_EQ(image.pixelColor(p).name(), face) << "at " << x << "," << y;
            }
        EXPECT_GT(seen, 100);
    }
}

// A dark desktop theme gives the application light text on dark faces; the
// window keeps its design colours, pixel for pixel, in both modes, whether the
// theme came while the window was open, went again, or was there before it.
TEST_F(FormTest, UnderADarkDesktopTheWindowDrawsInItsDesignColours)
{
    using dividra_test::Grab;
    // Runs pending events before the picture is taken, so a palette change or repaint still in the
    // queue is included.
    const auto grabSettled = [&] {
        QCoreApplication::processEvents();
        return Grab(form.get());
    };
    // Picks tolerances and computes first, so the reference picture contains filled result fields
    // and chosen list entries, not just an empty form.
    form->ComboBox1->setCurrentIndex(0);
    form->ComboBox2->setCurrentIndex(1);
    Click(form->Button1);
    const QImage forward = grabSettled();

    // The theme lasts as long as this object: constructing it switches the theme on, reset() takes
    // it away. As a local it ends with the test body, before TearDown destroys the window.
    auto dark = std::make_optional<dividra_test::DarkDesktop>();
    // The picture from before the theme is the reference here, and equality means the same in each
    // pixel.
    EXPECT_TRUE(grabSettled() == forward) << "forward mode, the theme came while the window was open";
    // Text is black on the face, in the fields and in the lists.
    for (QWidget* w : std::initializer_list<QWidget*>{form->Label5, form->Edit3, form->ComboBox1, form->RadioButton2,
                                                      form->Button1})
        EXPECT_LT(dividra_test::DarkestLightness(Grab(w)), 60) << w->metaObject()->className();

    // The list's items drop down in its own colours too.
    form->ComboBox1->showPopup();
    QAbstractItemView* items = form->ComboBox1->view();
    // The list may open only after further events, and its viewport can be grabbed once it is
    // visible.
    ASSERT_TRUE(ServeUntil([&] { return items->isVisible(); }));
    EXPECT_EQ(items->palette().color(QPalette::Base).name(), QStringLiteral("#ffffff"));
    EXPECT_LT(dividra_test::DarkestLightness(Grab(items->viewport())), 60) << "the items' text";
    // The last item is not the current one: its face is the field's white.
    const QImage itemFaces = Grab(items->viewport());
    // Index 0 is current, so the bottom item is index 1. The point near the lower right corner
    // lies in that item and clear of its text at the left.
    EXPECT_EQ(QColor(itemFaces.pixel(itemFaces.width() - 2, itemFaces.height() - 2)).name(), QStringLiteral("#ffffff"));
    // Closes the list before the mode changes, as ComboBox1 is hidden in search mode.
    form->ComboBox1->hidePopup();

    ToSearchMode();
    SetSearchFields(kSixteenPairs);
    Click(form->Button1);
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
    // The flush comes before the picture, so that the finished listing is in it and the later
    // picture can match.
    form->Memo1->Flush();
    // The order is reversed for this mode: the reference is taken under the theme and compared
    // after the theme has gone.
    const QImage search = grabSettled();
    EXPECT_LT(dividra_test::DarkestLightness(Grab(form->Memo1->viewport())), 60) << "the memo's lines";
    dark.reset();
    EXPECT_TRUE(grabSettled() == search) << "search mode, the theme went while the window was open";

    // A window opened under the theme.
    dark.emplace();
    // Destroys the old window before building the next, then repeats the steps of SetUp. Form1
    // must be set again, because until then it still points to the destroyed window.
    form.reset();
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // There is no earlier picture of this new window to compare with, so its palette is checked
    // against the design colours directly.
    EXPECT_EQ(form->palette().color(QPalette::Window).name(), vcl::ToQColor(vcl::clFormFace).name());
    EXPECT_EQ(form->palette().color(QPalette::WindowText).name(), QStringLiteral("#000000"));
    EXPECT_EQ(form->Edit4->palette().color(QPalette::Base).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(form->Edit4->palette().color(QPalette::Text).name(), QStringLiteral("#000000"));
    // The palette entries alone would not prove what is drawn, so one label is also checked in its
    // picture.
    EXPECT_LT(dividra_test::DarkestLightness(Grab(form->Label9)), 60);
}
