// The character event of fields and memos: each typed character, by reference.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QKeyEvent;

namespace vcl {

// Receives a typed character before the control takes it. The handler may
// leave it, replace it, or set it to 0 so the control never receives it.
// Backspace arrives as 8.
using TKeyPressEvent = std::function<void(char& key)>;

// One byte per character of a control's text: ASCII as it is, any other
// character as one byte of 0x80 or above (it is never a digit, a point or a K),
// so that positions in the bytes are positions in the text.
std::string TextBytes(const QString& text);
char CharByte(QChar c);

// The typed characters that a key event carries, or an empty text when the
// event is no typing: keys that make no character (Delete, arrows, Home,
// End) and shortcuts (copy, paste, select all) pass by the character event.
QString TypedText(const QKeyEvent* event);

// Runs the handler over each typed character; returns the characters that
// the control is to receive, as the handler left them.
QString FilterTyped(const TKeyPressEvent& handler, const QString& typed);

} // namespace vcl
