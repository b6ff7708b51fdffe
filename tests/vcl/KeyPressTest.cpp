// The character event of fields: each typed character by reference, before the field takes it.
#include "vcl/Edit.h"
#include "vcl/Memo.h"

#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using vcl::TEdit;

TEST(CharacterEvent, HandlerCanLeaveReplaceOrDropEachCharacter)
{
    TEdit edit;
    std::string seen;
    // The handler's change to key decides what the field takes: 0 drops the character, another
    // value replaces it, and an untouched key goes in as typed. So b, x, a gives "bA". The log is
    // written before the change and therefore holds the typed characters.
    edit.OnKeyPress = [&](char& key) {
        seen.push_back(key);
        if (key == 'x')
            key = 0;
        else if (key == 'a')
            key = 'A';
    };
    QTest::keyClicks(&edit, "bxa");
    EXPECT_EQ(edit.text(), QStringLiteral("bA"));
    // Backspace raises the event too, as '\b'. The handler leaves it alone, so the field goes on
    // to delete the A.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
    EXPECT_EQ(seen, std::string("bxa\b"));
}

TEST(CharacterEvent, EditingKeysAndShortcutsRaiseNoEvent)
{
    TEdit edit;
    int events = 0;
    // Dropping every key makes a wrongly raised event show in the text as well as in the count.
    // Left moves the caret from 3 to 2 and Delete then removes the 3, which leaves "12".
    edit.OnKeyPress = [&](char& key) {
        ++events;
        key = 0;
    };
    edit.setText("123");
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier); // select all
    EXPECT_EQ(events, 0);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_TRUE(edit.hasSelectedText());
}

TEST(CharacterEvent, HandlerReadsTextAndSelectionStartBeforeTheCharacter)
{
    TEdit edit;
    edit.setText("4.7K");
    std::string text;
    // A start value that no check expects, so a handler that never ran cannot pass.
    std::size_t caret = 99;
    edit.OnKeyPress = [&](char&) {
        text = edit.TextBytes();
        caret = edit.SelStart();
    };
    edit.setSelection(1, 2); // ".7" selected: the caret stands after it, the selection starts at 1
    QTest::keyClicks(&edit, "0");
    EXPECT_EQ(text, "4.7K");
    EXPECT_EQ(caret, 1u);
    EXPECT_EQ(edit.text(), QStringLiteral("40K"));

    // In UTF-8 this text takes four bytes, but TextBytes gives two, so byte positions and SelStart
    // count alike. The cast below is needed because char may be signed, and a high byte would then
    // compare as negative.
    edit.setText("五1");
    edit.setCursorPosition(2);
    QTest::keyClicks(&edit, "2");
    ASSERT_EQ(text.size(), 2u); // one byte per character
    EXPECT_GE(static_cast<unsigned char>(text[0]), 0x80);
    EXPECT_EQ(caret, 2u);
}

TEST(CharacterEvent, InputMethodCommitIsTypedCharacterByCharacter)
{
    TEdit edit;
    std::string seenTexts;
    edit.OnKeyPress = [&](char& key) {
        // Logs the text before each character: empty before the 1, "1" before the a, and still "1"
        // before the 2, because the a was dropped.
        seenTexts += edit.TextBytes() + "|";
        if (key >= 'a' && key <= 'z')
            key = 0;
    };
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1a2"));
    QCoreApplication::sendEvent(&edit, &commit);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(seenTexts, "|1|1|");
}

TEST(CharacterEvent, ReadOnlyMemoStillRaisesItAndTakesNothing)
{
    vcl::TMemo memo;
    memo.setReadOnly(true);
    std::string seen;
    // The key is left unchanged, so it is the read-only state and not the handler that keeps the
    // memo empty.
    memo.OnKeyPress = [&](char& key) { seen.push_back(key); };
    QTest::keyClicks(&memo, "joke");
    EXPECT_EQ(seen, "joke");
    EXPECT_TRUE(memo.Text().isEmpty());
}
