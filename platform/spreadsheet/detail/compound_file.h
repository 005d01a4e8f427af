#pragma once
// Whether a file of the older binary workbook format (a compound document: a sector allocation
// table over sectors of 512 or 4096 bytes) is there whole. The office reads such a file cut short
// (an interrupted copy) as a workbook with whatever it finds, without a word; the sectors its
// table says are in use tell that something is missing.
#include <QString>

// False for a compound document that lacks sectors its table uses or whose table cannot be read;
// true for it whole and for any file of another format, which is not this check's to judge.
bool CompoundFileIsWhole(const QString& Path);
