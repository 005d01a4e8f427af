#pragma once
// The texts of the forms layer that an operator reads, in Russian, with %1, %2... for the
// arguments. They read as Qt's own dialogs read in Russian.

// The save dialog's question over a file that exists (its name), and its caption without a title.
inline constexpr const char SReplaceExistingFile[] = "%1 уже существует.\nХотите заменить его?";
inline constexpr const char SSaveAsCaption[] = "Сохранить как";

// The edit's own right-click menu, in the order it shows them.
inline constexpr const char SEditUndo[] = "&Отменить";
inline constexpr const char SEditCut[] = "&Вырезать";
inline constexpr const char SEditCopy[] = "&Копировать";
inline constexpr const char SEditPaste[] = "Вст&авить";
inline constexpr const char SEditDelete[] = "&Удалить";
inline constexpr const char SEditSelectAll[] = "Выделить в&се";
