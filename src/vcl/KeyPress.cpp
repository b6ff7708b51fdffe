// Character event helpers shared by the fields and the memo.
#include "vcl/KeyPress.h"

#include "vcl/Application.h"

#include <QKeyEvent>

namespace vcl {

char CharByte(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? char(u) : char(0xA1);
}

std::string TextBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (QChar c : text)
        bytes.push_back(CharByte(c));
    return bytes;
}

QString TypedText(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace)
        return QString(QChar(8));
    // Tab moves the focus between controls; it is no typing.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return {};
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::ControlModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    // Delete sends a DEL character on some platforms; it is an editing key.
    if (event->key() == Qt::Key_Delete)
        return {};
    return text;
}

QString FilterTyped(const TKeyPressEvent& handler, const QString& typed)
{
    if (!handler)
        return typed;
    QString passed;
    for (QChar c : typed) {
        char key = CharByte(c);
        const char original = key;
        Guard([&] { handler(key); });
        if (key == 0)
            continue;
        // A character the handler left as it was keeps its own form, so a
        // non-ASCII character is not turned into its stand-in byte.
        passed += key == original ? c : QChar(char16_t(static_cast<unsigned char>(key)));
    }
    return passed;
}

} // namespace vcl
