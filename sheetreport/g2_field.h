#pragma once
// Tg2Field: one cell of a template range's record rows (a data cell, a formula or constant cell,
// or the end of a template row), or one named value of a source without a range, with the option
// words of its column.
#include "platform/rtl/object.h"
#include "platform/rtl/string_list.h"
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/sheet_range.h"
#include "sheetreport/subtotal_functions.h"

#include <QString>
#include <memory>

class TField;
class Tg2DataSource;

// Kind.
enum : quint8 { g2fkData = 0, g2fkFormula = 1, g2fkRowEnd = 2 };
// Sort.
enum : quint8 { g2srtNone = 0, g2srtAscending = 1, g2srtDescending = 2 };
// PivotOrientation: the pivot field orientations, in the spreadsheet's numbering.
enum : quint8 { g2poHidden = 0, g2poPage = 1, g2poRow = 2, g2poColumn = 3, g2poData = 4 };

class Tg2Field : public TObject {
    LT_DECLARE_CLASS(Tg2Field)
public:
    Tg2Field(Tg2DataSource* Source, TField* Field, const QString& FieldName, const QString& Text,
             quint8 Kind, int Row, int Column);
    ~Tg2Field() override;

    // Options := Text, then ParseColumnOptions.
    void SetOptions(const QString& Text);
    // Reads the ";"-separated words of Options into the flags below.
    virtual void ParseColumnOptions();
    // A SUMIF word: only its first "\"-separated part is read, and nothing changes.
    virtual void SetSumIfOption(const QString& Token);
    // PivotPosition := the integer after the "\" of Token; 0 when it is no integer, unchanged when
    // there is none.
    virtual void SetPivotPosition(const QString& Token);
    // Writes the subtotal formula of Function below Range's column of this field.
    virtual void WriteSubtotalFormula(const ISheetRangePtr& Range, int Function);

    // The twelve subtotal flags of a pivot field (1-based): automatic (always false), then
    // SUM, COUNT, AVG, MAX, MIN, PRODUCT, COUNTNUMS, STDEV, STDEVP, VAR, VARP.
    Variant SubtotalsArray() const;
    // The same flags as macro text: "Array(false, true, false, ...)".
    QString SubtotalsText() const;
    // The captions of the set functions in bit order, joined by ";".
    QString FunctionCaptions() const;
    // The consolidation constant of the lowest set function; that of SUM when none is set.
    int ConsolidationFunction() const;
    QString ConsolidationFunctionName() const;

    Tg2DataSource* Source;
    // For a source without a dataset: the position of FieldName in the source's field list.
    int FieldIndex = 0;
    TField* Field;
    quint8 Kind;
    // The column's option text, trimmed and upper case.
    QString Options;
    int PivotPosition = 0;
    quint8 PivotOrientation = g2poHidden;
    bool Group = false;
    quint8 Sort = g2srtNone;
    Tg2Functions Functions = 0;
    // Within the range: 2 to C for a cell, C + 1 for a row end; 0 for a named value.
    int Column;
    // The template row, 1 to R - 1; 0 for a named value.
    int Row;
    QString FieldName;
    // The upper-case template text; of a data cell what follows its prefix and field name.
    QString Text;
    // At least one option word of the column was recognised.
    bool HasOptions = false;
    bool Collapse = false;
    // The text of the header-row cell above the column.
    QString Caption;
    // The extended option words of the column that the report knows.
    std::unique_ptr<TStringList> ExtOptions;

private:
    // The index of Function's flag in SubtotalsArray, from 2.
    static int PivotSubtotalIndex(int Function);
    void ParseColumnWord(const QString& Word);
    // A word naming a pivot orientation ("ROW\\2"); false for any other.
    bool ParseOrientationWord(const QString& Word);
    void AddExtendedOption(const QString& Token);
};
