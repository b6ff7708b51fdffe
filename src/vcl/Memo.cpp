// The memo: batched appends and the character event.
#include "vcl/Memo.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace vcl {

namespace {
constexpr int kFrameMs = 16;
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFrameMs);
    QObject::connect(&m_flushTimer, &QTimer::timeout, this, [this] { Flush(); });
}

void TMemo::AddLine(const QString& line)
{
    if (m_pendingLines != 0)
        m_pending += QLatin1Char('\n');
    m_pending += line;
    ++m_pendingLines;
    StartFlushTimer();
}

void TMemo::AddLine(QLatin1StringView line)
{
    if (m_pendingLines != 0)
        m_pending += QLatin1Char('\n');
    m_pending += line;
    ++m_pendingLines;
    StartFlushTimer();
}

void TMemo::StartFlushTimer()
{
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void TMemo::DropPending()
{
    m_flushTimer.stop();
    m_pending.resize(0);
    m_pendingLines = 0;
}

void TMemo::Flush()
{
    m_flushTimer.stop();
    if (m_pendingLines == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool follow = bar->value() == bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Like a line added to a memo: it starts on a line of its own unless the
    // memo is empty.
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(m_pending);
    cursor.endEditBlock();
    DropPending();
    if (follow)
        bar->setValue(bar->maximum());
}

void TMemo::Clear()
{
    DropPending();
    clear();
}

void TMemo::SetText(const QString& text)
{
    DropPending();
    setPlainText(text);
}

QString TMemo::Text()
{
    Flush();
    return toPlainText();
}

QStringList TMemo::Lines()
{
    Flush();
    if (document()->isEmpty())
        return {};
    return toPlainText().split(QLatin1Char('\n'));
}

int TMemo::LineCount()
{
    const int stored = document()->isEmpty() ? 0 : document()->blockCount();
    return stored + int(m_pendingLines);
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    const QString typed = TypedText(event);
    if (typed.isEmpty() || !OnKeyPress) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString passed = FilterTyped(OnKeyPress, typed);
    if (passed.isEmpty()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace vcl
