#pragma once
// The grid's own texts that an operator reads, in Russian, with %1 for the argument.

inline constexpr const char SClearSelectedColumns[] = "Очистить выделенные столбцы?";
inline constexpr const char SDeleteAllRecords[] = "Удалить все записи?";
inline constexpr const char SRecordNotDeleted[] = "Запись не удалена; остальные записи сохранены";
inline constexpr const char SNothingSelectedToExport[] = "Для экспорта ничего не выделено";
inline constexpr const char SMarginsLeaveNoRoom[] = "Поля не оставляют места на странице";
// The most lines of the file.
inline constexpr const char SSpreadsheetFileFull[] =
    "Файл электронной таблицы вмещает не более %1 строк вместе с заголовком и итогами, а в этом "
    "экспорте их больше. Экспортируйте его в CSV.";
