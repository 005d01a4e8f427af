#pragma once
// The texts of the window-system layer that an operator reads, in Russian, with %1, %2... for the
// arguments: the settings file's name and the reason (FileFailure, platform/rtl/system_error.h).

inline constexpr const char SSettingsReadFailed[] = "Не удалось прочитать файл настроек «%1»: %2";
inline constexpr const char SSettingsWriteFailed[] = "Не удалось записать файл настроек «%1»: %2";
// The lock file beside the settings file, which every writer takes.
inline constexpr const char SSettingsLockFailed[] =
    "Не удалось заблокировать файл настроек, файл блокировки «%1»: %2";
// The lock of the settings file kept by another program longer than a writer waits (the file,
// the seconds waited).
inline constexpr const char SSettingsLockHeld[] =
    "Файл настроек «%1» занят другой программой дольше %2 с; чтобы настройки сохранялись, "
    "закройте ту программу и перезапустите эту";
// Said after the reason, once, when the program gives the settings file up.
inline constexpr const char SSettingsUnreadable[] =
    "Программа работает с настройками по умолчанию и не сохраняет их.";
inline constexpr const char SSettingsUnwritable[] = "Изменённые настройки не будут сохранены.";
// A key of the settings that cannot be made (outside the user's own), a value that is missing or
// of another type than asked for.
inline constexpr const char SRegistryKeyNotCreated[] = "Не удалось создать раздел настроек «%1»";
inline constexpr const char SRegistryValueMissing[] = "В настройках нет значения «%1»";
inline constexpr const char SRegistryValueType[] = "Значение «%1» в настройках другого типа";
// A value written to a key opened for reading only.
inline constexpr const char SRegistryValueReadOnly[] = "Значение «%1» в настройках нельзя изменить";
