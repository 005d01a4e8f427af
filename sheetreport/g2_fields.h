#pragma once
// Tg2Fields: the fields of one data source in parsing order (row by row, column by column, each
// template row closed by its row end), owned by the list, with the queries that the transfer,
// the range options and the pivot tables ask of them.
#include "platform/rtl/variant.h"
#include "platform/spreadsheet/sheet_range.h"
#include "sheetreport/g2_field.h"
#include "sheetreport/object_list.h"

#include <functional>

class Tg2Fields : public Tg2ObjectList {
public:
    Tg2Fields();
    ~Tg2Fields() override;

    Tg2Field* Items(int Index) const { return static_cast<Tg2Field*>(Tg2ObjectList::Items(Index)); }
    // The list takes Field over.
    int Add(Tg2Field* Field) { return Tg2ObjectList::Add(Field); }

    // Fields that are not row ends.
    int DataFieldCount() const;
    int SortCount() const;
    // The Index-th (from 0) sorted field, else the last one, else nullptr.
    Tg2Field* SortField(int Index) const;
    int GroupCount() const;
    // The Index-th (from 0) grouped field, else the last one, else nullptr.
    Tg2Field* GroupField(int Index) const;
    // The number of fields with Function set, but never more than 2.
    int FunctionCount(int Function) const;
    // The Index-th (from 0) field with Function set, else nullptr.
    Tg2Field* FunctionField(int Index, int Function) const;
    Tg2Functions AllFunctions() const;
    // Searching the grouped fields from the last: the 1-based position of the first that
    // collapses; 0 when none does.
    int CollapseLevel() const;
    int OrientationCount(quint8 Orientation) const;
    int ColumnFieldCount() const { return OrientationCount(g2poColumn); }
    int PageFieldCount() const { return OrientationCount(g2poPage); }
    int RowFieldCount() const { return OrientationCount(g2poRow); }
    // A variant array (from 1) of the captions of the fields with Orientation, followed by "Data"
    // with AddData; the omitted argument when it would be empty.
    Variant PivotCaptions(quint8 Orientation, bool AddData) const;
    // Groups Range by the grouped fields and adds their subtotals.
    virtual void GroupSubtotals(const ISheetRangePtr& Range);

private:
    int CountOf(const std::function<bool(const Tg2Field&)>& Matches) const;
    // The Index-th field that matches, else with OrLast the last one that does, else nullptr.
    Tg2Field* NthOf(int Index, bool OrLast,
                    const std::function<bool(const Tg2Field&)>& Matches) const;
};
