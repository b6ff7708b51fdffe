// One-line edit field whose typed characters pass through its character event.
#include "vcl/Edit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace vcl {

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

std::string TEdit::TextBytes() const
{
    return vcl::TextBytes(text());
}

std::size_t TEdit::SelStart() const
{
    return std::size_t(hasSelectedText() ? selectionStart() : cursorPosition());
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = TypedText(event);
    if (typed.isEmpty() || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString passed = FilterTyped(OnKeyPress, typed);
    if (passed == typed) {
        QLineEdit::keyPressEvent(event);
    } else if (passed.isEmpty()) {
        event->accept();
    } else if (passed.size() == 1 && passed.front().unicode() == 8) {
        QKeyEvent backspace(event->type(), Qt::Key_Backspace, Qt::NoModifier, passed);
        QLineEdit::keyPressEvent(&backspace);
    } else {
        QKeyEvent replaced(event->type(), 0, event->modifiers() & Qt::ShiftModifier, passed);
        QLineEdit::keyPressEvent(&replaced);
    }
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() || !OnKeyPress) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Let the field handle the composition and any replacement first, then
    // type the committed characters one by one, each judged against the text
    // as the ones before it left it.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&rest);
    for (QChar c : commit) {
        const QString passed = FilterTyped(OnKeyPress, QString(c));
        if (passed.isEmpty())
            continue;
        if (passed.front().unicode() == 8)
            backspace();
        else
            insert(passed);
    }
    event->accept();
}

} // namespace vcl
