#pragma once
// What both programs write alike into a protocol's rows (the report's row dataset "RxMD"): the
// texts of a place's results and verdicts, and how the text fields reach the sheet.
#include <QString>

class TDataSet;

namespace shared {

// A sensitivity or creep test counts one measurement: its one verdict.
constexpr int StartTestMeasurements = 1;

// A mean error or its deviation: fixed notation with three decimals, "0.100", "-0.088".
QString ResultText(double Value);
// The verdict of a sensitivity or creep test: "есть" when the meter started, "нет" otherwise.
QString StartVerdictText(bool Started);

// The results, the load factor and the time are texts that mostly read as numbers. Handed to the
// report by a text handler they go into the sheet as if typed (read with "." whatever the
// office's locale): "1.300" becomes the number 1.3, shown with the column's decimals, while
// "есть" or "0.866 C" stays a text. Rows is the open row dataset.
void PassTextsAsTyped(TDataSet* Rows);

} // namespace shared
