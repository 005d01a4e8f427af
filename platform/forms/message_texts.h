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

// Help asked for with no help file set, or whose page is not there (the page's path).
inline constexpr const char SHelpFileNotSet[] = "Файл справки не задан";
inline constexpr const char SHelpPageNotFound[] =
    "Файл справки «%1» не найден: справка ищется в папке help той папки, из которой запущена "
    "программа";
// A name typed in the save dialog that the file system cannot take: its length and the limit, in
// bytes.
inline constexpr const char SFileNameTooLong[] =
    "Имя файла занимает %1 байт, а допускается не более %2 (буква кириллицы занимает 2 байта). "
    "Сократите имя.";
