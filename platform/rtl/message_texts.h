#pragma once
// The runtime's texts that an operator reads, in Russian, with %1, %2... for the arguments. The
// file texts take the file's name and the reason (FileFailure, system_error.h).

inline constexpr const char SFileCreateFailed[] = "Не удалось создать файл «%1»: %2";
inline constexpr const char SFileOpenFailed[] = "Не удалось открыть файл «%1»: %2";
inline constexpr const char SFileResizeFailed[] = "Не удалось изменить размер файла «%1»: %2";
inline constexpr const char SFileWriteFailed[] = "Не удалось записать файл «%1»: %2";
// A number typed by the operator that is none.
inline constexpr const char STypedTextNotANumber[] = "«%1» не является числом";
// Texts that do not convert to an integer, a date, a time, a date and time.
inline constexpr const char SNotAnInteger[] = "«%1» не является целым числом";
inline constexpr const char SNotADate[] = "«%1» не является датой";
inline constexpr const char SNotATime[] = "«%1» не является временем";
inline constexpr const char SNotADateTime[] = "«%1» не является датой и временем";
