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
    m_pending.append(line);
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void TMemo::Flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    QString batch = m_pending.join(QLatin1Char('\n'));
    m_pending.clear();
    QScrollBar* bar = verticalScrollBar();
    const bool follow = bar->value() == bar->maximum();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Like a line added to a memo: it starts on a line of its own unless the
    // memo is empty.
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(batch);
    cursor.endEditBlock();
    if (follow)
        bar->setValue(bar->maximum());
}

void TMemo::Clear()
{
    m_flushTimer.stop();
    m_pending.clear();
    clear();
}

void TMemo::SetText(const QString& text)
{
    m_flushTimer.stop();
    m_pending.clear();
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
    return stored + int(m_pending.size());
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
