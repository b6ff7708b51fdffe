// One-line edit field with a character event.
#pragma once

#include "vcl/KeyPress.h"

#include <QLineEdit>

#include <cstddef>
#include <string>

namespace vcl {

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent = nullptr);

    TKeyPressEvent OnKeyPress;

    // What a character handler reads: the text, one byte per character, and
    // the caret, which is the start of the selection when there is one.
    std::string TextBytes() const;
    std::size_t SelStart() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Text that an input method commits is typing too.
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace vcl
