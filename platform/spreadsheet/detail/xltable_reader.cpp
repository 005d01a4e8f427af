#include "platform/spreadsheet/detail/xltable_reader.h"

std::variant<TCellBlock, QString> ReadXlTable(const QByteArray&)
{
    return QStringLiteral("Table blocks are not read yet.");
}
