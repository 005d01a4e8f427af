#pragma once
// The texts of the spreadsheet application that an operator reads, in Russian, with %1 for the
// office's own words: what happened to the office itself, whose own messages mean nothing to them.

inline constexpr const char SOfficeGone[] = "Программа электронных таблиц завершилась.";
inline constexpr const char SOfficeNotStarted[] =
    "Не удалось запустить программу электронных таблиц.";
inline constexpr const char SOfficeNotReached[] = "Нет связи с программой электронных таблиц: %1";
inline constexpr const char SOfficeNoProfileFolder[] =
    "Нет временной папки для профиля программы электронных таблиц.";
inline constexpr const char SOfficeDocumentClosed[] = "Книга или лист уже закрыты.";
inline constexpr const char SOfficeRefusedCall[] = "Программа электронных таблиц отклонила вызов.";
