#pragma once
// The settings file's text: one INI-style section per key, a human can read and edit it.
//
//   [SoftWare\LT5192M v2.0\confUst]
//   PPover=text                       a string value
//   Count:integer=12                  an integer value (decimal)
//   Data:binary=0A1B                  binary data (two hexadecimal digits per byte)
//
// "%" followed by two hexadecimal digits stands for a character that would break this form:
// "%" itself, control characters, spaces at either end, and in value names "=", ":" and a
// leading "[", ";" or "#"; "%uFEFF" stands for U+FEFF, which would pass for a byte-order mark,
// and "%uD800".."%uDFFF" for a surrogate without its partner, which UTF-8 cannot hold: a key or
// value holding one (as the registry allows) is saved again as it was read.
// Lines starting with ";" or "#" are comments.
#include "platform/winapi/settings_tree.h"

#include <QByteArray>
#include <QStringList>

struct SettingsText {
    SettingsTree Tree;
    // One entry per line that could not be read ("line 7: ..."); those lines are left out.
    QStringList Problems;
};

SettingsText ReadSettingsText(const QByteArray& text);
QByteArray WriteSettingsText(const SettingsTree& tree);
