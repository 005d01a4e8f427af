#pragma once
// The texts of the data access that an operator reads, in Russian, with %1, %2... for the
// arguments. Raise them with DatabaseError (db_error.h).

// Values the operator gives a field: a required one left empty, a number out of the field's
// range (the value, the field, the least and the greatest), a text that is no boolean.
inline constexpr const char SFieldRequired[] = "Поле «%1» должно иметь значение";
inline constexpr const char SFieldRangeError[] =
    "%1 — недопустимое значение поля «%2»: допустимы значения от %3 до %4";
inline constexpr const char SInvalidBoolValue[] =
    "«%1» — недопустимое логическое значение поля «%2»";

// The database's file and the reason: the system's (FileErrorText, platform/rtl/system_error.h),
// SQLite's, or one of those below.
inline constexpr const char SDatabaseOpenFailed[] = "Не удалось открыть базу данных «%1»: %2";
inline constexpr const char SDatabaseNotAFile[] = "это не файл";
inline constexpr const char SDatabaseNotSqlite[] = "файл не является базой данных SQLite";
inline constexpr const char SDatabaseJetFile[] =
    "это файл базы данных Jet, которую программа не читает: его нужно сначала преобразовать в "
    "SQLite";
// The file, changed by another program, and the reason: SQLite's or the one below.
inline constexpr const char SDatabaseNotFollowed[] =
    "Не удалось прочитать изменения, внесённые в базу данных «%1» другой программой: %2";
inline constexpr const char SDatabaseKeepsChanging[] =
    "другая программа меняет файл быстрее, чем его удаётся прочитать целиком";
// Why a statement failed, in place of SQLite's own words.
inline constexpr const char SDatabaseBusy[] =
    "другая программа сейчас записывает в базу данных и не закончила запись за %1 с";
inline constexpr const char SDatabaseReadOnly[] =
    "базу данных можно только читать: у программы нет права записи в её файл или папку";
// SQLite's own words follow in parentheses.
inline constexpr const char SDatabaseNotReadable[] =
    "файл не является базой данных SQLite или повреждён в самом начале (%1)";
inline constexpr const char SDatabaseDamaged[] =
    "файл базы данных повреждён (например, обрезан при копировании); восстановите его из "
    "резервной копии (%1)";
inline constexpr const char SDatabaseDiskFull[] =
    "на диске не осталось места для базы данных; освободите место и повторите (%1)";

// The table export's.

inline constexpr const char SExportFileExists[] = "Файл «%1» уже существует";
// The table and the database file.
inline constexpr const char SExportTableExists[] =
    "В базе данных «%2» уже есть таблица «%1»; дайте новой таблице другое имя";
// The file's name and the reason (FileFailure, platform/rtl/system_error.h).
inline constexpr const char SExportFileWriteFailed[] = "Не удалось записать файл «%1»: %2";
inline constexpr const char SExportDatabaseWriteFailed[] = "Не удалось записать базу данных «%1»";
inline constexpr const char SExportTransactionOpen[] = "Открыта транзакция";
// The value, the field, the file and one of the reasons below.
inline constexpr const char SExportValueRefused[] =
    "Значение «%1» поля «%2» нельзя записать в «%3»: %4";
inline constexpr const char SExportTextTooLong[] = "текст длиннее %1 символов";
inline constexpr const char SExportNumberTooWide[] = "число шире %1 символов";
inline constexpr const char SExportNumberBeyond[] = "число вне пределов ±%1";
inline constexpr const char SExportNotANumber[] = "это не число";
inline constexpr const char SExportParadoxRecordTooLong[] =
    "Запись в %1 байт слишком длинна для таблицы Paradox «%2»";
inline constexpr const char SExportParadoxTooManyBlocks[] =
    "Таблица Paradox вмещает не более %1 блоков записей";
