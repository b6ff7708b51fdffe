// Tests of the About dialog: its start state, the description/history swap, keys, closing and the links.
#include "Unit3.h"

#include "Accessibility.h"
#include "DarkDesktop.h"
#include "LinkRecorder.h"
#include "vcl/Color.h"
#include "vcl/Font.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The memo's text is kept as two strings because it holds two paragraphs: TextsAsDesigned joins
// them with a newline, and TypedDescriptionStaysAcrossShowings needs the second alone as the
// text's ending.
const QString kDescription1 = QStringLiteral(
    "这是一个帮助电源设计者快速计算反馈电阻的阻值的小工具，它只关注输出的反馈。有些电路不适合，请不要盲目使用。");
const QString kDescription2 = QStringLiteral("该工具计算出的电阻均是标准的电阻值。");

// GoogleTest builds a new fixture, and with it a new dialog, for each test, so a swap, a move or
// typed text in one test cannot reach another. Tests that need the dialog on screen go through
// ShowModal; the others inspect or swap it without showing it.
class AboutDialog : public testing::Test {
protected:

    // Shows the dialog modally and runs `whileShown` inside the modal loop;
    // returns what exec() returned. A dialog that is still open a while later
    // is closed by a watchdog, so a fault fails the test instead of hanging it.
    int ShowModal(const std::function<void()>& whileShown)
    {
        // exec() blocks, so the work must be queued before it. The zero timer fires once the modal
        // loop runs, when the dialog is already visible.
        QTimer::singleShot(0, &form, whileShown);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The result -1 is neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a showing
        // ended here cannot pass for a normal close. The watchdog is local and stops with this
        // call, so it cannot fire into a later showing.
        QObject::connect(&watchdog, &QTimer::timeout, &form, [this] {
            ADD_FAILURE() << "the dialog was left open";
            form.done(-1);
        });
        watchdog.start(5000);
        return form.exec();
    }

    // The name is taken as UTF-8 because some of the expected fonts have Chinese names. The
    // messages name the control's class and the font found, as a failure is reported here and not
    // at the calling line.
    void ExpectFont(const QWidget* control, const char* name, int points)
    {
        EXPECT_EQ(vcl::FontName(control), QString::fromUtf8(name)) << control->metaObject()->className();
        EXPECT_EQ(vcl::FontSize(control), points) << vcl::FontName(control).toStdString();
        EXPECT_FALSE(control->font().bold());
        EXPECT_FALSE(control->font().italic());
    }

    // Built hidden; the tests that never call ShowModal see it as its constructor left it.
    TForm3 form;
};

TEST_F(AboutDialog, FrameAndPlaceAsDesigned)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("关于"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.pos(), QPoint(450, 190));
    EXPECT_EQ(form.size(), QSize(230, 268));
    // With the smallest and the largest size equal, neither the user nor the window manager has
    // room to resize the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the frame must not be sizeable";

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);

    EXPECT_EQ(form.palette().color(QPalette::Window), vcl::ToQColor(vcl::clFormFace));
    EXPECT_TRUE(form.autoFillBackground());
    EXPECT_FALSE(form.windowIcon().isNull());
}

TEST_F(AboutDialog, ControlsWhereDesigned)
{
    EXPECT_EQ(form.Image1->geometry(), QRect(12, 12, 32, 32));
    EXPECT_EQ(form.Label1->pos(), QPoint(56, 12));
    EXPECT_EQ(form.Label2->pos(), QPoint(56, 32));
    EXPECT_EQ(form.Memo1->geometry(), QRect(12, 56, 205, 137));
    // The memo and the list share one rectangle, as they take turns in it. It covers y 56 to 192
    // and so ends above the buttons at 202.
    EXPECT_EQ(form.ListBox1->geometry(), QRect(12, 56, 205, 137));
    EXPECT_EQ(form.Button2->geometry(), QRect(16, 202, 75, 25));
    EXPECT_EQ(form.Button1->geometry(), QRect(144, 202, 75, 25));
    EXPECT_EQ(form.BitBtn1->geometry(), QRect(16, 232, 75, 25));
    EXPECT_EQ(form.BitBtn2->geometry(), QRect(144, 232, 75, 25));

    // The labels size themselves to their text in their own font, and fit.
    for (const QLabel* label : {form.Label1, form.Label2}) {
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), form.width()) << label->text().toStdString();
    }
}

TEST_F(AboutDialog, TextsAsDesigned)
{
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Dividra  v1.2"));
    EXPECT_FALSE(form.Label2->text().isEmpty());
    EXPECT_EQ(form.Button1->text(), QStringLiteral("确定"));
    EXPECT_EQ(form.Button2->text(), QStringLiteral("版本历史"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Q我"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("最新"));

    // Blocks are paragraphs, not wrapped lines: the long first description may take several lines
    // on screen and still counts once. toPlainText() puts one newline between two blocks.
    EXPECT_EQ(form.Memo1->document()->blockCount(), 2);
    EXPECT_EQ(form.Memo1->toPlainText(), kDescription1 + QLatin1Char('\n') + kDescription2);

    // The blanks are part of the items: count them rather than trust the eye.
    const QString blanks25(25, QLatin1Char(' '));
    const QString blanks16(16, QLatin1Char(' '));
    // Must stop the test on failure: item() returns null past the end, and the lines below
    // dereference it.
    ASSERT_EQ(form.ListBox1->count(), 3);
    EXPECT_EQ(form.ListBox1->item(0)->text(), QStringLiteral("  v1.0") + blanks25 + QStringLiteral("2007.11.9"));
    EXPECT_EQ(form.ListBox1->item(1)->text(), QStringLiteral("  v1.2") + blanks25 + QStringLiteral("2007.11.13"));
    EXPECT_EQ(form.ListBox1->item(2)->text(), QStringLiteral("  最后更新") + blanks16 + QStringLiteral("2007.11.16"));
}

TEST_F(AboutDialog, FontsAsDesigned)
{
    ExpectFont(&form, "MS Sans Serif", 8);
    ExpectFont(form.Label1, "Palatino Linotype", 11);
    ExpectFont(form.Label2, "Palatino Linotype", 8);
    ExpectFont(form.Memo1, "Palatino Linotype", 9);
    ExpectFont(form.ListBox1, "Times New Roman", 8);
    ExpectFont(form.Button1, "宋体", 10);
    ExpectFont(form.Button2, "宋体", 10);
    // The picture buttons take the dialog's font.
    ExpectFont(form.BitBtn1, "MS Sans Serif", 8);
    ExpectFont(form.BitBtn2, "MS Sans Serif", 8);
    // QFont reports the flag as it was requested, not what the font found for it is like, so this
    // holds although Times New Roman is proportional.
    EXPECT_TRUE(form.ListBox1->font().fixedPitch());
}

TEST_F(AboutDialog, DescriptionShownHistoryHidden)
{
    // The dialog has not been shown, so isVisible() would be false for both controls. isHidden()
    // tells which one was hidden explicitly, and so works without a showing.
    EXPECT_FALSE(form.Memo1->isHidden());
    EXPECT_TRUE(form.ListBox1->isHidden());

    const QColor face = vcl::ToQColor(vcl::clFormFace);
    EXPECT_EQ(form.Memo1->palette().color(QPalette::Base), face);
    EXPECT_EQ(form.ListBox1->palette().color(QPalette::Base), face);

    // The memo takes typing on purpose; TypedDescriptionStaysAcrossShowings relies on it.
    EXPECT_FALSE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Row 0 has Latin text and row 2 also Chinese characters, which may come from another, taller
    // font. Both must still be 14 pixels high.
    EXPECT_EQ(form.ListBox1->sizeHintForRow(0), 14);
    EXPECT_EQ(form.ListBox1->sizeHintForRow(2), 14);

    EXPECT_EQ(form.Image1->pixmap().size(), QSize(32, 32));
    EXPECT_FALSE(form.BitBtn1->icon().isNull());
    EXPECT_FALSE(form.BitBtn2->icon().isNull());
    EXPECT_EQ(form.BitBtn1->iconSize(), QSize(20, 20));
    EXPECT_EQ(form.BitBtn2->iconSize(), QSize(20, 20));
}

// Walks Qt's focus chain, a ring that also holds widgets Tab skips, from the OK button round to
// itself and compares the Tab stops met on the way.
TEST_F(AboutDialog, TabOrderStartsAtOk)
{
    form.ListBox1->show(); // a hidden control keeps its place in the order
    std::vector<QWidget*> order;
    QWidget* w = form.Button1;
    do {
        // Qt::TabFocus is one bit that StrongFocus and WheelFocus contain too, so the test is on
        // the bit and not on equality.
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w);
        // The limit of 20 ends a walk that keeps collecting controls without coming back to
        // Button1.
        w = w->nextInFocusChain();
    } while (w != form.Button1 && order.size() < 20);

    const std::vector<QWidget*> expected{form.Button1, form.ListBox1, form.Memo1,
                                         form.Button2, form.BitBtn1, form.BitBtn2};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(form.Memo1->tabChangesFocus()) << "Tab in the memo must move on, not type a tab";
}

TEST_F(AboutDialog, EveryControlThatTakesTheFocusHasANameForScreenReaders)
{
    for (bool history : {false, true}) {
        SCOPED_TRACE(history ? "history shown" : "description shown");
        // The first pass checks the state the dialog starts in; the second swaps once and checks
        // the history, so the list is examined while it is shown.
        if (history)
            form.Button2Click();
        EXPECT_EQ(dividra_test::UnnamedFocusableControls(&form), QStringList());
    }
    // The two controls appear in the same place, so a screen reader's user can tell them apart
    // only if their names differ.
    EXPECT_NE(dividra_test::AccessibleName(form.Memo1), dividra_test::AccessibleName(form.ListBox1));
}

// Under a dark desktop theme the dialog keeps its design colours in both of
// its states, pixel for pixel, also when it is built under the theme.
TEST_F(AboutDialog, UnderADarkDesktopDrawsInItsDesignColours)
{
    using dividra_test::Grab;
    // Both reference pictures must be taken before the dark theme is set up, or the comparisons
    // below would compare dark with dark.
    const QImage description = Grab(&form);
    form.Button2Click();
    const QImage history = Grab(&form);
    const dividra_test::DarkDesktop dark;
    // Lets the events queued by the change of theme reach the dialog before it is drawn again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Grab(&form) == history) << "the history";
    // The dialog still shows the history from the swap above, so this second swap brings back the
    // description for the next comparison.
    form.Button2Click();
    EXPECT_TRUE(Grab(&form) == description) << "the description";
    EXPECT_LT(dividra_test::DarkestLightness(Grab(form.Memo1->viewport())), 60) << "its text is black";
    // The earlier dialog lived through the change of theme; this one reads its colours while the
    // theme is already dark. It has not been swapped, so it is compared with the description.
    TForm3 builtUnderTheTheme;
    EXPECT_TRUE(Grab(&builtUnderTheTheme) == description) << "built under the theme";
}

TEST_F(AboutDialog, TwoSwapsBringBackTheDescription)
{
    // The first swap calls the handler directly; the second goes through the button's click and so
    // also proves that the button is connected to it.
    form.Button2Click();
    EXPECT_TRUE(form.Memo1->isHidden());
    EXPECT_FALSE(form.ListBox1->isHidden());
    EXPECT_EQ(form.Button2->text(), QStringLiteral("说明"));

    form.Button2->click();
    EXPECT_FALSE(form.Memo1->isHidden());
    EXPECT_TRUE(form.ListBox1->isHidden());
    EXPECT_EQ(form.Button2->text(), QStringLiteral("版本历史"));
}

TEST_F(AboutDialog, CaptionDecidesTheWayOfTheSwap)
{
    // Any caption but the exact history caption leads back to the description.
    form.Memo1->hide();
    form.ListBox1->show();
    // The trailing blank makes the caption differ from the exact one. With the list showing, the
    // handler must go back to the description and restore the caption without the blank.
    form.Button2->setText(QStringLiteral("版本历史 "));
    form.Button2Click();
    EXPECT_FALSE(form.Memo1->isHidden());
    EXPECT_TRUE(form.ListBox1->isHidden());
    EXPECT_EQ(form.Button2->text(), QStringLiteral("版本历史"));
}

TEST_F(AboutDialog, HistoryKeptAcrossShowings)
{
    // Swaps to the history and closes with OK. The same form object is shown again below, so what
    // the first showing left must still be there.
    int first = ShowModal([this] {
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        EXPECT_TRUE(form.Memo1->isVisible());
        form.Button2->click();
        form.Button1->click();
    });
    // OK ends the dialog with Rejected, not Accepted, so callers cannot tell it from the close box
    // by the result.
    EXPECT_EQ(first, QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());

    ShowModal([this] {
        EXPECT_TRUE(form.ListBox1->isVisible());
        EXPECT_FALSE(form.Memo1->isVisible());
        EXPECT_EQ(form.Button2->text(), QStringLiteral("说明"));
        form.Button1->click();
    });
    EXPECT_FALSE(form.isVisible());
}

TEST_F(AboutDialog, TypedDescriptionStaysAcrossShowings)
{
    ShowModal([this] {
        // Typing goes in at the cursor, so it is moved to the end first; the check below expects
        // the letters right after the second description.
        form.Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(form.Memo1, QStringLiteral("abc"));
        form.Button1->click();
    });
    ShowModal([this] {
        EXPECT_TRUE(form.Memo1->toPlainText().endsWith(kDescription2 + QStringLiteral("abc")));
        form.Button1->click();
    });
}

TEST_F(AboutDialog, CloseBoxEndsTheShowingLikeOk)
{
    // The dialog is swapped before it is closed, so the caption checked at the end shows that
    // closing does not reset the state.
    const int result = ShowModal([this] {
        form.Button2->click();
        form.close(); // what the title bar's close box does
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Button2->text(), QStringLiteral("说明"));
}

TEST_F(AboutDialog, OpensWhereLastLeft)
{
    ShowModal([this] {
        // QDialog centres itself when shown unless it has been moved explicitly, so the designed
        // place has to survive the showing itself.
        EXPECT_EQ(form.pos(), QPoint(450, 190)) << "the dialog must not be centred";
        form.move(300, 220); // the user drags it
        form.Button1->click();
    });
    ShowModal([this] {
        EXPECT_EQ(form.pos(), QPoint(300, 220));
        form.Button1->click();
    });
}

TEST_F(AboutDialog, EscapeDoesNotClose)
{
    ShowModal([this] {
        // QDialog rejects itself on Escape, and a key that a child ignores travels up to its
        // parent. The key is therefore sent to the dialog and to two kinds of child, and none may
        // close it.
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(form.Memo1, Qt::Key_Escape);
        QTest::keyClick(form.Button2, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        form.Button1->click();
    });
}

TEST_F(AboutDialog, EnterPressesOnlyTheFocusedButton)
{
    ShowModal([this] {
        // QDialog passes an Enter that nobody handled to its default button. If any button were
        // the default, Enter in the list would press it.
        for (const QPushButton* button : form.findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault()) << button->text().toStdString();

        // In the list, Enter finds no default button to press.
        form.Button2->click();
        form.ListBox1->setFocus();
        // The click above left the caption at 说明. An Enter that pressed Button2 would turn it
        // back, and one that pressed Button1 would close the dialog; the two checks below tell
        // these apart from no effect.
        QTest::keyClick(form.ListBox1, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Button2->text(), QStringLiteral("说明"));

        // On a button, Enter presses that button.
        form.Button2->setFocus();
        QTest::keyClick(form.Button2, Qt::Key_Return);
        EXPECT_EQ(form.Button2->text(), QStringLiteral("版本历史"));
        EXPECT_TRUE(form.isVisible());
        form.Button1->click();
    });
}

TEST_F(AboutDialog, LinksGoToTheDesktopAsWrittenAndTheDialogStays)
{
    // Must exist before the buttons are clicked, since it swaps the launcher in its constructor
    // and puts the previous one back when the test ends.
    LinkRecorder desktop;
    ShowModal([this] {
        form.BitBtn1->click();
        form.BitBtn2->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &form);
        form.Button1->click();
    });

    // The launcher receives the very texts, the messenger's host in its capital M.
    const QList<QStringList> launched = desktop.Launched(2);
    // Each inner list is one start: one click, one argument. They are compared as plain strings,
    // because QUrl would turn the host into lower case.
    const QList<QStringList> expected = {
        {QStringLiteral("tencent://Message/?menu=yes&exe=&uin=") + QLatin1String(AuthorMessengerAccount)},
        {QLatin1String(NewestVersionPage)},
    };
    EXPECT_EQ(launched, expected);
}

// Needs no dialog: it checks the two configured values that the link buttons use.
TEST(AboutSettings, LinkValuesAreWellFormed)
{
    const QString account = QLatin1String(AuthorMessengerAccount);
    // The loop below would pass over an empty account without checking anything.
    ASSERT_FALSE(account.isEmpty());
    for (QChar c : account)
        EXPECT_TRUE(c >= QLatin1Char('0') && c <= QLatin1Char('9')) << account.toStdString();

    // Strict mode matters: the default, tolerant mode repairs some mistakes, such as a blank in
    // the address, and would then call the page valid.
    const QUrl page(QLatin1String(NewestVersionPage), QUrl::StrictMode);
    EXPECT_TRUE(page.isValid());
    EXPECT_EQ(page.scheme(), QStringLiteral("https"));
}

} // namespace
