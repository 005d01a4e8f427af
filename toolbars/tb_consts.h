/*
 * Pairs numeric ids with English texts as compile-time constants that can be shared by whoever
 * includes them.
 */
#pragma once
// The toolbar library's message texts, by the ids under which the library keeps them.
#include <QString>

struct TTBMessageText {
    int Id;
    // Only the pointer is kept, so the text must outlive the entry, as a string literal does.
    const char* Text;

    // Text is read as Latin-1.
    QString ToString() const { return QString::fromLatin1(Text); }
};

inline constexpr TTBMessageText SDockInsideToolWindow = {
    65184, "A TTBDock control cannot be placed inside a tool window or another TTBDock"};
inline constexpr TTBMessageText SDockPositionLocked = {
    65185, "Cannot change Position of a TTBDock if it already contains controls"};
inline constexpr TTBMessageText SItemIndexOutOfRange = {65212, "Toolbar item index out of range"};
inline constexpr TTBMessageText SItemAlreadyInserted = {65213, "Toolbar item already inserted"};
inline constexpr TTBMessageText SChevronItemHint = {65214, "More Buttons|"};
inline constexpr TTBMessageText SWindowListCaption = {65215, "(Window List)"};
