#pragma once
// The grid's own texts that an operator reads, in Russian, with %1 for the argument.
#include "platform/rtl/plural.h"

inline constexpr const char SClearSelectedColumns[] = "Очистить выделенные столбцы?";
inline constexpr const char SDeleteAllRecords[] = "Удалить все записи?";
inline constexpr const char SRecordNotDeleted[] = "Запись не удалена; остальные записи сохранены";
inline constexpr const char SNothingSelectedToExport[] = "Для экспорта ничего не выделено";
// Long work as it goes: the records exported (of how many, when known), the pages laid out (of
// how many, once counted). %3 and %2 are the noun that agrees with the count before it.
inline constexpr const char SExportProgress[] = "Экспорт: %1 из %2 %3";
inline constexpr const char SExportProgressUncounted[] = "Экспорт: %1 %2";
inline constexpr TNounForms SRows{"строка", "строки", "строк"};
inline constexpr TNounForms SOfRows{"строки", "строк", "строк"};
inline constexpr const char SPreparePages[] = "Подготовка страниц: %1";
inline constexpr const char SPreparePagesOf[] = "Подготовка страниц: %1 из %2";
inline constexpr const char SMarginsLeaveNoRoom[] = "Поля не оставляют места на странице";
// The most lines of the file.
inline constexpr const char SSpreadsheetFileFull[] =
    "Файл электронной таблицы вмещает не более %1 строк вместе с заголовком и итогами, а в этом "
    "экспорте их больше. Экспортируйте его в CSV.";
// A value an import or a paste would otherwise write changed: %1 the value (or the length of the
// text), %2 the field, %3 the field's size.
inline constexpr const char SImportNotANumber[] = "%1 — не число: в поле «%2» его не записать";
inline constexpr const char SImportNotACalendarDay[] =
    "%1 — не дата: поле «%2» принимает дни с 01.01.0001 по 31.12.9999";
inline constexpr const char SImportTextTooLong[] =
    "Текст из %1 символов не помещается в поле «%2»: в нём не более %3 символов";
// A filter cell's text refused: %1 the column's title, %2 the text.
inline constexpr const char SFilterListAfterComparison[] =
    "Фильтр столбца «%1»: несколько значений через запятую пишутся только в In (...) или "
    "!In (...): %2";
inline constexpr const char SFilterListValueEmpty[] =
    "Фильтр столбца «%1»: в списке значений через запятую есть пустое значение: %2";
