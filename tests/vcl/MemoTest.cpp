// The memo's batched appends: lines in order, and every reader sees the lines still waiting.
#include "vcl/Memo.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(Memo, AddedLinesReachTheDocumentInOneBatchAndInOrder)
{
    vcl::TMemo memo;
    memo.show();
    for (int i = 0; i < 1000; ++i)
        memo.AddLine(QString::number(i));
    // No event has been served since the first AddLine, so all lines still wait, yet LineCount
    // already includes them. QTRY_COMPARE then runs the event loop until the batch has gone in.
    EXPECT_EQ(memo.PendingLines(), 1000);
    EXPECT_EQ(memo.LineCount(), 1000);
    QTRY_COMPARE(memo.PendingLines(), 0);
    // A new document already has one empty block; exactly 1000 means that the first line took it
    // over.
    EXPECT_EQ(memo.document()->blockCount(), 1000);
    const QStringList lines = memo.Lines();
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(lines.front(), QStringLiteral("0"));
    EXPECT_EQ(lines.back(), QStringLiteral("999"));
}

TEST(Memo, ClearAndSetTextDropLinesStillWaiting)
{
    vcl::TMemo memo;
    memo.AddLine("a");
    memo.Clear();
    EXPECT_EQ(memo.LineCount(), 0);
    memo.AddLine("b");
    memo.SetText("version");
    // Serves events for a while, so that a "b" wrongly kept would get its chance to appear.
    QTest::qWait(40);
    EXPECT_EQ(memo.Text(), QStringLiteral("version"));
    memo.AddLine("c");
    EXPECT_EQ(memo.Text(), QStringLiteral("version\nc"));
    memo.Clear();
    memo.AddLine("first");
    EXPECT_EQ(memo.Text(), QStringLiteral("first"));
}
