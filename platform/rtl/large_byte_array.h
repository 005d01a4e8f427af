#pragma once
// Byte arrays of megabytes that a program fills once (a copy of a large table for the
// clipboard). Fresh memory reaches a program one small page at a time, each page a fault into the
// system; a block of megabytes asks for large pages where the system grants them on request, and
// costs a few faults instead of thousands.
#include <QByteArray>

// Size bytes, not initialised; from 4 MB on backed by large pages where the system grants them.
QByteArray NewLargeByteArray(qsizetype Size);
