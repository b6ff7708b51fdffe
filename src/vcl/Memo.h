// Multi-line memo with a character event and cheap appends for long listings.
#pragma once

#include "vcl/KeyPress.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace vcl {

class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent = nullptr);

    TKeyPressEvent OnKeyPress;
    // After each AddLine, with the line counted in LineCount: a listing's
    // progress, line by line, for whoever follows it.
    std::function<void()> OnLineAdded;

    // Appends a line at the end. Costs O(1): lines that arrive within one
    // frame are put into the document together, at most once a frame.
    void AddLine(const QString& line);
    void AddLine(QLatin1StringView line);
    void Clear();
    void SetText(const QString& text);
    QString Text();
    QStringList Lines();
    int LineCount();

    // Puts the lines that are still waiting into the document now.
    void Flush();
    qsizetype PendingLines() const { return m_pendingLines; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // What a copy (and on X the selection itself) hands to the clipboard: the
    // selected text alone. Qt's own copies the selection into a whole new
    // document, several times the text's size, which a long listing under a
    // memory limit cannot afford.
    QMimeData* createMimeDataFromSelection() const override;

private:
    void StartFlushTimer();
    void DropPending();

    // The lines that wait for the next flush, joined by line breaks. The
    // buffer keeps its room from one flush to the next.
    QString m_pending;
    qsizetype m_pendingLines = 0;
    QTimer m_flushTimer;
};

} // namespace vcl
