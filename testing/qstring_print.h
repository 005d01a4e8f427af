#pragma once
// Texts in GoogleTest's failure messages as quoted UTF-8 instead of QString's bytes.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Stream)
{
    *Stream << '"' << Text.toStdString() << '"';
}
