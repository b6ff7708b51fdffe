// Typing into the main window: the field filters and the hidden words, through real key events.
#include "FormFixture.h"

#include <QInputMethodEvent>

using dividra_test::kEveryPair;
using dividra_test::kSixteenPairs;
using dividra_test::kStop;
using dividra_test::ServeUntil;

namespace {

// Sends the keys one by one, so the field's filter judges each character against what the earlier
// ones left. A \b becomes a real Backspace key. Each char is turned into one QChar, so the strings
// must stay ASCII.
void Type(QWidget* w, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        if (*k == '\b')
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClicks(w, QString(QChar(*k)));
    }
}

} // namespace

TEST_F(FormTest, ResistanceFieldsTakeOnlyTheirNumberForm)
{
    struct Case {
        const char* before;
        int caret;
        const char* typed;
        const char* after;
    };
    // With 47K and the caret at 2, the 0 gives 470K and moves the caret to 3, so the point lands
    // before the K: 470.K. In k5.K the k is entered as K, and nothing is accepted after it.
    const Case cases[] = {
        {"", 0, ".kK5", "5"},
        {"47", 2, "k", "47K"},
        {"47", 2, "k5.K", "47K"},
        {"47K", 3, "\b", "47"},
        {"47K", 2, "0.", "470.K"},
        {"1", 1, "+-, e", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.typed);
        form->Edit1->setText(c.before);
        // Must follow setText, which leaves the caret at the end of the text.
        form->Edit1->setCursorPosition(c.caret);
        Type(form->Edit1, c.typed);
        EXPECT_EQ(form->Edit1->text(), QString::fromUtf8(c.after));
    }
}

TEST_F(FormTest, VoutFieldsTakeNothingInForwardModeAndNumbersInSearchMode)
{
    form->Edit3->setText("5.0000");
    // With the caret at the end, an unfiltered backspace would delete the last 0.
    form->Edit3->setCursorPosition(6);
    Type(form->Edit3, "12.\b");
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("5.0000"));

    ToSearchMode();
    form->Edit3->clear();
    Type(form->Edit3, ".3.3k");
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("3.3"));
    Type(form->Edit4, "\b.5."); // no point as the first character
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("5."));
}

TEST_F(FormTest, InputMethodTextPassesTheSameFilter)
{
    form->Edit1->setText("4");
    form->Edit1->setCursorPosition(1);
    QInputMethodEvent commit;
    // The filter works per character here too: the a is dropped and .1 still goes in after the 4.
    commit.setCommitString(QStringLiteral("a.1"));
    QCoreApplication::sendEvent(form->Edit1, &commit);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("4.1"));

    QInputMethodEvent chinese;
    chinese.setCommitString(QStringLiteral("五K"));
    QCoreApplication::sendEvent(form->Edit1, &chinese);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("4.1K"));
}

TEST_F(FormTest, QuitInAVoutFieldClosesTheWindowInEitherMode)
{
    // Edit3 accepts no text in forward mode, yet the word is still recognised from the keys.
    Type(form->Edit3, "QUIT");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, QuitProgressIsKeptPerField)
{
    const std::pair<const char*, const char*> split[] = {{"qu", "it"}, {"qu\b", "it"}};
    for (const auto& [first, second] : split) {
        Type(form->Edit3, first);
        Type(form->Edit5, second);
        EXPECT_TRUE(form->isVisible());
    }
    // A backspace inside the word breaks it, even within one field.
    Type(form->Edit8, "qu\bit");
    EXPECT_TRUE(form->isVisible());
    ToSearchMode();
    Type(form->Memo1, "qUiT");
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, MemoWordsShowTheirLinesOnlyWhileNoListingRuns)
{
    const QString versionLine = QStringLiteral("version 1.2.2 (2007-11-16)");
    ToSearchMode();
    // The stray k after the v does not break the word.
    Type(form->Memo1, "vkersion");
    EXPECT_EQ(form->Memo1->Text(), versionLine);
    EXPECT_EQ(vcl::FontName(form->Memo1), QStringLiteral("宋体"));
    EXPECT_EQ(vcl::FontSize(form->Memo1), 10);
    Type(form->Memo1, "auther");
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("auther   tavi"));
    // Unlike quit, this word depends on case: the capital V keeps it from matching, so the
    // previous line stays.
    Type(form->Memo1, "Version");
    EXPECT_EQ(form->Memo1->Text(), QStringLiteral("auther   tavi"));

    // During a listing the words show nothing; a k after the listing shows it.
    QTest::mouseClick(form->RadioButton4, Qt::LeftButton);
    // A listing of every pair is long enough to be still running while the word is typed.
    SetSearchFields(kEveryPair);
    Click(form->Button1);
    ASSERT_TRUE(ServeUntil([&] { return form->Button1->text() == kStop; }));
    Type(form->Memo1, "version");
    EXPECT_NE(form->Memo1->Text(), versionLine);
    Click(form->Button1);
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
    // The word was completed during the listing, so a single k is enough to show its line now.
    Type(form->Memo1, "k");
    EXPECT_EQ(form->Memo1->Text(), versionLine);
    // The next search puts the memo's own font back.
    SetSearchFields(kSixteenPairs);
    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
    Click(form->Button1);
    EXPECT_EQ(vcl::FontName(form->Memo1), QStringLiteral("PMingLiU"));
    ASSERT_TRUE(ServeUntil([&] { return ListingDone(); }));
}

TEST_F(FormTest, JokeFlipsTheBobbingAndTheTicksMoveTheWindow)
{
    ToSearchMode();
    Type(form->Memo1, "jkoke");
    EXPECT_TRUE(form->Timer1->isActive());
    // A k after the finished word acts like the word typed again, so it flips the timer back off.
    Type(form->Memo1, "k");
    EXPECT_FALSE(form->Timer1->isActive());
    Type(form->Memo1, "joke");
    EXPECT_TRUE(form->Timer1->isActive());
    // From here the ticks are called by hand; a running timer could add its own and shift the
    // positions.
    form->Timer1->stop();

    // The positions depend on this shared phase, so it starts from a known value. The window then
    // moves down by 4, 5, 5, 5 and 4 pixels from 140.
    BobPhase = 0.0;
    const int tops[] = {140, 144, 149, 154, 159, 163};
    for (int top : tops) {
        form->Timer1Timer();
        EXPECT_EQ(form->y(), top);
        EXPECT_EQ(form->x(), 238);
    }
}
