#pragma once
// The subtotal functions a template column may ask for by option word. A field keeps them as a
// set of bits (Tg2Functions); the bit is the index into g2SubtotalFunctions.
#include <QString>
#include <QtGlobal>

#include <array>

using Tg2Functions = quint16;

enum : int {
    g2fnSum,
    g2fnAvg,
    g2fnCount,
    g2fnCountNums,
    g2fnMax,
    g2fnMin,
    g2fnProduct,
    g2fnStDev,
    g2fnStDevP,
    g2fnVar,
    g2fnVarP,
    g2FunctionCount
};

struct Tg2SubtotalFunction {
    // The option word of a template column.
    const char* Word;
    // The function number of the spreadsheet's SUBTOTAL worksheet function.
    int SubtotalNumber;
    const char* Caption;
    // The spreadsheet's consolidation-function constant and its name.
    int ConsolidationFunction;
    const char* ConstantName;
};

extern const std::array<Tg2SubtotalFunction, g2FunctionCount> g2SubtotalFunctions;

constexpr Tg2Functions FunctionBit(int Function)
{
    return Tg2Functions(1u << Function);
}

// The function whose option word is Word (upper case), or -1.
int FunctionOfWord(const QString& Word);
