/*
 * Holds the table of subtotal functions and finds a row by its option word.
 */
#include "sheetreport/subtotal_functions.h"

// The rows must keep the order of the g2fn constants, as the index also gives the bit: "VAR" is
// row 9 and bit 512, whatever its SUBTOTAL number 10.
const std::array<Tg2SubtotalFunction, g2FunctionCount> g2SubtotalFunctions{{
    {"SUM", 9, "Sum", -4157, "xlSum"},
    {"AVG", 1, "Average", -4106, "xlAverage"},
    {"COUNT", 2, "Count", -4112, "xlCount"},
    {"COUNTNUMS", 3, "Count Nums", -4113, "xlCountNums"},
    {"MAX", 4, "Max", -4136, "xlMax"},
    {"MIN", 5, "Min", -4139, "xlMin"},
    {"PRODUCT", 6, "Product", -4149, "xlProduct"},
    {"STDEV", 7, "StDev", -4155, "xlStDev"},
    {"STDEVP", 8, "StDevP", -4156, "xlStDevP"},
    {"VAR", 10, "Var", -4164, "xlVar"},
    {"VARP", 11, "VarP", -4165, "xlVarP"},
}};

int FunctionOfWord(const QString& Word)
{
    for (int function = 0; function < g2FunctionCount; ++function)
        if (Word == QLatin1String(g2SubtotalFunctions[function].Word))
            return function;
    return -1;
}
