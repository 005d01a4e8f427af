#pragma once
// The bench program's own settings below SoftWare\LT5192M v2.0: the main window's port, type, test
// program and places ("confStend"), the test window's measurement choices ("confMeasure") and
// chart options ("confGraf"). Read and written through the main window's registry object; a
// value that cannot be read yields its default.
#include <QString>
#include <array>

class TRegIniFile;

namespace bench {

struct TStendSettings {
    int ComNo = 1;                               // 1 "Com 1", 2 "Com 2"
    int Tipf = 0;                                // PIndex of the last chosen type
    int Test = 0;                                // PIndex of the last chosen test program
    std::array<bool, 3> Ch{false, false, false}; // places 1 to 3 in use
    friend bool operator==(const TStendSettings&, const TStendSettings&) = default;
};

struct TMeasureSettings {
    int Regim = 0;      // measurement kind, 0 power ... 4 energy output
    int TimePower = 0;  // item of "Время измерения мощности"
    int OutTelem = 0;   // item of "Выход телеметрии счетчика"
    int TimePreobr = 0; // item of "Время измерения"
    int Kalib = 0;      // item of "Отображаемая мощность"
    friend bool operator==(const TMeasureSettings&, const TMeasureSettings&) = default;
};

struct TGrafSettings {
    std::array<bool, 3> Ch{false, false, false}; // the chart shows places 1 to 3
    int Data = 0;        // 0 "Результат", 1 "Среднее", 2 "СКО"
    bool Dopusk = false; // the limit lines
    friend bool operator==(const TGrafSettings&, const TGrafSettings&) = default;
};

QString StendSection();
QString MeasureSection();
QString GrafSection();

TStendSettings ReadStendSettings(TRegIniFile& Ini);
// The main window's close writes the port and the places, changed or not.
void WriteStendPortAndPlaces(TRegIniFile& Ini, const TStendSettings& Settings);
// Each time the type or the test drop-down closes.
void WriteStendType(TRegIniFile& Ini, int Tipf);
void WriteStendTest(TRegIniFile& Ini, int Test);

TMeasureSettings ReadMeasureSettings(TRegIniFile& Ini);
// The test window writes them when it closes with a kind ticked.
void WriteMeasureSettings(TRegIniFile& Ini, const TMeasureSettings& Settings);

TGrafSettings ReadGrafSettings(TRegIniFile& Ini);
void WriteGrafSettings(TRegIniFile& Ini, const TGrafSettings& Settings);

} // namespace bench
