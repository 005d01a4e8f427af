/*
 * Decides which cached rows the dataset shows and in what order. RebuildView tests each row with
 * RowAccepted, collects the accepted row numbers in FView, sorts them, and fills FViewIndex with
 * the way back from row to position. FCurrent is a position in FView, not a row number, so
 * whatever rebuilds the view must set the cursor again. The sort setter returns to the row it
 * stood on; the filter setters go to the first row.
 */
#include "platform/db/ado_dataset.h"

#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"
#include "platform/db/detail/ado_values.h"
#include "platform/rtl/collation.h"

#include <algorithm>

using namespace ado;

bool TCustomADODataSet::RowAccepted(int Row)
{
    if (FDeleted[Row])
        return false;
    if (!GetFiltered())
        return true;
    if (FFilterExpression &&
        !FFilterExpression->Evaluate([this, Row](int c) { return FRows.Get(Row, c); }))
        return false;
    // The filter event comes last, so it is asked just for rows the filter expression has let
    // through.
    if (!GetOnFilterRecord())
        return true;
    return FilterRecordAccepts([this, Row] { StandForRow(TempBuffer(), Row); });
}

void TCustomADODataSet::RebuildView()
{
    // SetFilterText on a closed dataset stores just the text; it is compiled here on first need.
    if (GetFiltered() && !FFilterExpression && !GetFilter().trimmed().isEmpty())
        FFilterExpression.emplace(GetFilter(),
                                  [this](const QString& Name) { return ColumnOf(Name); });
    FView.clear();
    for (int row = 0; row < RowCount(); ++row)
        if (RowAccepted(row))
            FView.push_back(row);
    SortView();
    // With rows 0 to 3 and row 1 rejected, unsorted, FView is {0, 2, 3} and FViewIndex is {0, -1,
    // 1, 2}; -1 marks a row out of view.
    FViewIndex.assign(RowCount(), -1);
    for (int i = 0; i < int(FView.size()); ++i)
        FViewIndex[FView[i]] = i;
}

void TCustomADODataSet::SortView()
{
    struct Key {
        int Column;
        bool Descending;
        bool Text;
    };
    std::vector<Key> keys;
    // "name DESC, [Age]" gives two keys: name descending, then Age ascending. A second word other
    // than DESC counts as ascending.
    for (const QString& part : FSort.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        QString name = words[0];
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        const int column = ColumnOf(name);
        if (column < 0)
            DatabaseErrorFmt(SFieldNotFound, {name}, this);
        const bool descending =
            words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys.push_back({column, descending, IsTextType(FColumns[column].Type)});
    }
    if (keys.empty())
        return;
    // FView arrives in row order and the sort is stable, so rows equal in every key stay in row
    // order.
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
        for (const Key& key : keys) {
            const Variant x = FRows.Get(a, key.Column);
            const Variant y = FRows.Get(b, key.Column);
            int order = key.Text && !VarIsClear(x) && !VarIsClear(y)
                            ? AnsiCompareText(x.AsString(), y.AsString())
                            : CompareVariantsNullsFirst(x, y);
            if (order != 0)
                return key.Descending ? order > 0 : order < 0;
        }
        return false;
    });
}

int TCustomADODataSet::CurrentRow() const
{
    return FCurrent >= 0 && FCurrent < int(FView.size()) ? FView[FCurrent] : -1;
}

void TCustomADODataSet::ReviewKeepingRow(int Row)
{
    RebuildView();
    // A row the filter hides has index -1; the cursor then falls back to the first position, or to
    // -1 in an empty view.
    if (Row >= 0 && FViewIndex[Row] >= 0)
        FCurrent = FViewIndex[Row];
    else
        FCurrent = FView.empty() ? -1 : 0;
    Resync({});
}

void TCustomADODataSet::SetSort(const QString& Value)
{
    if (!GetActive()) {
        FSort = Value;
        return;
    }
    CheckBrowseMode();
    UpdateCursorPos();
    const int row = CurrentRow();
    const QString old = FSort;
    FSort = Value;
    try {
        ReviewKeepingRow(row);
    } catch (...) {
        // An unknown column throws from SortView when FView is refilled but FViewIndex is still
        // old; rebuilding under the old sort brings the two back into step.
        FSort = old;
        RebuildView();
        throw;
    }
}

void TCustomADODataSet::SetFilterText(const QString& Value)
{
    if (!GetActive()) {
        FFilterExpression.reset();
        TDataSet::SetFilterText(Value);
        return;
    }
    CheckBrowseMode();
    // Compiled first: a bad expression leaves the filter as it was.
    std::optional<TFilterExpression> expression;
    if (!Value.trimmed().isEmpty())
        expression.emplace(Value, [this](const QString& Name) { return ColumnOf(Name); });
    FFilterExpression = std::move(expression);
    TDataSet::SetFilterText(Value);
    if (GetFiltered()) {
        RebuildView();
        First();
    }
}

void TCustomADODataSet::SetFiltered(bool Value)
{
    if (!GetActive() || Value == GetFiltered()) {
        TDataSet::SetFiltered(Value);
        return;
    }
    CheckBrowseMode();
    TDataSet::SetFiltered(Value);
    RebuildView();
    First();
}

void TCustomADODataSet::SetOnFilterRecord(const TFilterRecordEvent& Value)
{
    TDataSet::SetOnFilterRecord(Value);
    if (GetActive() && GetFiltered()) {
        CheckBrowseMode();
        RebuildView();
        First();
    }
}
