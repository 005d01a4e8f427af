#pragma once
// The link's texts that an operator reads, in Russian: the installation's errors on the error
// line, the messages and the question they raise, and the link's own failures.
#include <array>

// The error line for the installation's errors 1 to 18 (error 3 shows nothing).
inline constexpr std::array<const char*, 18> SInstallationErrors = {
    "  Err1 - Нет сигнала синхронизации",
    "  Err2 - Малая мощность для измерения погрешности",
    "",
    "  Err4 - Период частоты счетчика превышает 30 минут",
    "  Err5 - Неверный ввод константы счетчика",
    "  Err6 - Нет сигнала от образцового счетчика",
    "  Err7 - Погрешность > 1000%",
    "  Err8 - Нет сигнала от поверяемого счетчика",
    "  Err9 - Нет сигнала от поверяемого счетчика",
    "  Err10 - Перегрузка по току",
    "  Err11 - Перегрузка по напряжению",
    "  Err12 - Превышение предельного напряжения",
    "  Err13 - Недопустимая комбинация включения фаз",
    "  Err14 - Превышение максимального значения тока",
    "  Err15 - Выход за пределы регулирования U и I",
    "  Err16 - Неизвестная ошибка или ошибка передачи",
    "  Err17 - Недопустимая комбинация включения фаз",
    "  Err18 - Номинальное напряжений больше 70В",
};

// What the operator does about an error that stops the run (errors 1, 2, 6, 9; 5; 12; 13; 17;
// 18); the meter constant is refused so also before a meter-error start sends it.
inline constexpr const char SCheckSignalLevels[] =
    "Проверте уровни сигналов тока и напряжения на выходе источника.";
inline constexpr const char SBadMeterConstant[] =
    "Неверный ввод постоянной счетчика. Измените значение постоянной и запустите тест повторно.";
inline constexpr const char SVoltageSwitchExceeded[] =
    "Превышение предельного напряжения, заданного переключателем \"Uпред,В\".";
inline constexpr const char SPressReset[] = "Нажмите кнопку \"Сброс\" на задней панели прибора.";
inline constexpr const char SSwitchRightPhases[] =
    "Включите правильную комбинацию фаз и запустите тест повторно.";
inline constexpr const char SThreePhaseActiveRefused[] =
    "При выборе схемы включения включен режим \"3Ф3ПНТ\" и \"АКТ\" недопустимая комбинация.";
inline constexpr const char SReactivePhaseVoltageTooHigh[] =
    "В режиме \"РЕАКТ\", \"3Ф3ПНТ\" значение фазного напряжения не должно превышать 70В.";
// Error 15: the question and its caption.
inline constexpr const char SChangeRegulationLimit[] = "Изменить предел регулирования?";
inline constexpr const char SRegulationLimitCaption[] = "Выход за допустимые пределы регулирования";

// The link's own failures, each shown once.
inline constexpr const char SSourceNotAnswering[] = "Источник не отвечает !";
inline constexpr const char SLineLost[] =
    "Связь с источником прервана: порт сообщает об обрыве линии. Проверьте кабель и питание "
    "установки.";
