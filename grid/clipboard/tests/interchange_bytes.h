#pragma once
// Streams of the grids' interchange format built byte by byte, as another program would write
// them.
#include "grid/export/db_grid_export_interchange.h"

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <cstring>

inline QByteArray Int32Bytes(int32_t Value)
{
    char bytes[4];
    qToLittleEndian(Value, bytes);
    return QByteArray(bytes, 4);
}

// A header of Columns columns with empty names, then Cells.
inline QByteArray InterchangeStream(int32_t Columns, const QByteArray& Cells)
{
    QByteArray bytes = QByteArray("VCLDBIF\x01", 8) + Int32Bytes(Columns);
    for (int i = 0; i < Columns; ++i)
        bytes.append("\x01\x00", 2);
    return bytes + Cells;
}

inline QByteArray TextCell(const QByteArray& Text)
{
    return QByteArray(1, char(itText)) + Int32Bytes(int32_t(Text.size())) + Text;
}

inline QByteArray FloatCell(double Value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &Value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    return QByteArray(1, char(itFloat)) + QByteArray(bytes, 8);
}

inline const QByteArray EndTag(1, char(itEnd));
