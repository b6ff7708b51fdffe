// The memo: batched appends and the character event.
#include "vcl/Memo.h"

#include "vcl/Application.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <new>

namespace vcl {

namespace {
constexpr int kFrameMs = 16;
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    // The lines come from the program, not from typing: no undo history holds
    // a second record of each batch (a long listing's worth of memory).
    setUndoRedoEnabled(false);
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
    if (OnLineAdded)
        OnLineAdded();
}

void TMemo::AddLine(QLatin1StringView line)
{
    if (m_pendingLines != 0)
        m_pending += QLatin1Char('\n');
    m_pending += line;
    ++m_pendingLines;
    StartFlushTimer();
    if (OnLineAdded)
        OnLineAdded();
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

QMimeData* TMemo::createMimeDataFromSelection() const
{
    try {
        auto data = std::make_unique<QMimeData>();
        QString text = textCursor().selectedText();
        // The selection marks its line ends with the paragraph separator.
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        data->setText(text);
        return data.release();
    } catch (const std::bad_alloc&) {
        // Nothing may unwind through Qt's key handling: the error box comes
        // once it has returned, and the clipboard gets nothing.
        try {
            QMetaObject::invokeMethod(
                const_cast<TMemo*>(this),
                [] {
                    if (Application)
                        Application->ShowException(std::bad_alloc());
                },
                Qt::QueuedConnection);
        } catch (...) {
        }
        return nullptr;
    }
}

} // namespace vcl
