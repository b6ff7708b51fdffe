// What the GUI tests share: the error boxes that the application would have shown.
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

struct ErrorBoxLog {
    static QStringList captions;
    static QStringList texts;
    static void Clear();
};

// Failures print texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
