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

// A workbook opened from a file that is not there, or that the office does not take for a
// workbook (the file's path).
inline constexpr const char SWorkbookFileNotFound[] = "Файл «%1» не найден.";
inline constexpr const char SFileIsNoWorkbook[] =
    "Файл «%1» не является книгой электронных таблиц.";

// A workbook's parts asked for by a name or an index it does not have: a sheet, a defined name, a
// name that refers to no range or a reference not valid for a name (the reference and the name),
// an index beyond the count of sheets, books or names.
inline constexpr const char SNoSheet[] = "В книге нет листа «%1».";
inline constexpr const char SNoName[] = "В книге нет имени «%1».";
inline constexpr const char SNameRefersToNoRange[] = "Имя «%1» не ссылается на диапазон ячеек.";
inline constexpr const char SNameReferenceInvalid[] = "«%1» — недопустимая ссылка для имени «%2».";
inline constexpr const char SIndexOutOfRange[] = "Индекс выходит за пределы допустимого диапазона.";

// A sheet given a name that is empty or that another sheet of the workbook has (the name).
inline constexpr const char SSheetNameTaken[] = "Имя листа «%1» пустое или уже занято.";
// Names asked for from titles that are not one per cell of the range's border.
inline constexpr const char STitlesDoNotFitBorder[] = "Заголовки не соответствуют краю диапазона.";
// A title that the application would change to make a name of it (the title).
inline constexpr const char STitleIsNoName[] = "Заголовок «%1» не годится в качестве имени.";
// A title cell holding a number or another value that is no text.
inline constexpr const char STitleIsNoText[] =
    "Заголовок, не являющийся текстом, не годится в качестве имени.";
// Names asked for from the titles of no border or of more than one.
inline constexpr const char STitlesOfOneBorder[] =
    "Имена создаются по заголовкам только одного края диапазона.";
// A range one cell across from its titles: the names would refer to nothing.
inline constexpr const char SNoCellsBesideTitles[] = "В диапазоне нет ячеек рядом с заголовками.";
