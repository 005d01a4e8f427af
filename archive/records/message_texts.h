#pragma once
// The texts of the archive program's export into workbooks that an operator reads, in Russian,
// with %1, %2... for the arguments.

inline constexpr const char SWorkbookSheetFull[] =
    "Лист книги вмещает не более %1 строк вместе с заголовком";
inline constexpr const char SNotAWorkbook[] = "Файл «%1» не является книгой электронных таблиц";
inline constexpr const char SWorkbookFormatUnknown[] =
    "Книгу «%1» нельзя записать: экспорт записывает книги форматов .xls, .xlsx и .ods";
inline constexpr const char SWorkbookFormatMismatch[] =
    "Книга «%1» другого формата, чем указывает расширение ее имени: она не изменена";
// The reason (FileErrorText, platform/rtl/system_error.h).
inline constexpr const char STemporaryFolderFailed[] = "Не удалось создать временную папку: %1";
inline constexpr const char SWorkbookReadFailed[] = "Не удалось прочитать книгу «%1»";
// The workbook and the reason (FileFailure, platform/rtl/system_error.h).
inline constexpr const char SWorkbookWriteFailed[] = "Не удалось записать книгу «%1»: %2";
inline constexpr const char SWorkbookHasSheet[] = "В книге «%1» уже есть лист «%2»";
