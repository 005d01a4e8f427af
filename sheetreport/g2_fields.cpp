/*
 * Answers counting and lookup questions about a source's fields by scanning the list afresh on
 * each call. The small predicates say which fields qualify, and CountOf and NthOf do the walking,
 * so results follow list order and reflect the fields' current flags. No count is cached, so
 * fields may be added or reparsed between calls.
 */
#include "sheetreport/g2_fields.h"

#include "platform/spreadsheet/spreadsheet_application.h"

Tg2Fields::Tg2Fields() : Tg2ObjectList(true) {}

Tg2Fields::~Tg2Fields() = default;

int Tg2Fields::CountOf(const std::function<bool(const Tg2Field&)>& Matches) const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (Matches(*Items(i)))
            ++count;
    return count;
}

// Index counts down on matching fields only, and the field that meets it at 0 is returned. With
// two matches and Index 5 the result is the second match if OrLast is set, otherwise nullptr; with
// no match it is nullptr either way, so callers must allow for that.
Tg2Field* Tg2Fields::NthOf(int Index, bool OrLast,
                           const std::function<bool(const Tg2Field&)>& Matches) const
{
    Tg2Field* last = nullptr;
    for (int i = 0; i < Count(); ++i) {
        if (!Matches(*Items(i)))
            continue;
        if (Index-- == 0)
            return Items(i);
        last = Items(i);
    }
    return OrLast ? last : nullptr;
}

namespace {

bool IsSorted(const Tg2Field& Field)
{
    return Field.Sort != g2srtNone;
}

bool IsGrouped(const Tg2Field& Field)
{
    return Field.Group;
}

auto HasFunction(int Function)
{
    return [Function](const Tg2Field& Field) {
        return (Field.Functions & FunctionBit(Function)) != 0;
    };
}

auto HasOrientation(quint8 Orientation)
{
    return [Orientation](const Tg2Field& Field) { return Field.PivotOrientation == Orientation; };
}

} // namespace

int Tg2Fields::DataFieldCount() const
{
    // Formula and constant cells count too; only the markers that close a template row are left
    // out.
    return CountOf([](const Tg2Field& Field) { return Field.Kind != g2fkRowEnd; });
}

int Tg2Fields::SortCount() const
{
    return CountOf(IsSorted);
}

Tg2Field* Tg2Fields::SortField(int Index) const
{
    return NthOf(Index, true, IsSorted);
}

int Tg2Fields::GroupCount() const
{
    return CountOf(IsGrouped);
}

Tg2Field* Tg2Fields::GroupField(int Index) const
{
    return NthOf(Index, true, IsGrouped);
}

int Tg2Fields::FunctionCount(int Function) const
{
    // Two are enough for what asks: whether a function is wanted, and by more than one column.
    return std::min(CountOf(HasFunction(Function)), 2);
}

Tg2Field* Tg2Fields::FunctionField(int Index, int Function) const
{
    return NthOf(Index, false, HasFunction(Function));
}

Tg2Functions Tg2Fields::AllFunctions() const
{
    Tg2Functions functions = 0;
    for (int i = 0; i < Count(); ++i)
        functions |= Items(i)->Functions;
    return functions;
}

int Tg2Fields::CollapseLevel() const
{
    // Level is 1-based and GroupField 0-based, and level - 1 stays below GroupCount, so the lookup
    // cannot yield nullptr. With three grouped fields of which the first two collapse, level 3 is
    // passed over and 2 is returned.
    for (int level = GroupCount(); level >= 1; --level)
        if (GroupField(level - 1)->Collapse)
            return level;
    return 0;
}

int Tg2Fields::OrientationCount(quint8 Orientation) const
{
    return CountOf(HasOrientation(Orientation));
}

Variant Tg2Fields::PivotCaptions(quint8 Orientation, bool AddData) const
{
    QStringList captions;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->PivotOrientation == Orientation)
            captions << Items(i)->Caption;
    // "Data" stands for the data fields as a group and puts them on this axis. It is added even
    // when no field has the orientation, so the array then has one element.
    if (AddData)
        captions << QStringLiteral("Data");
    if (captions.isEmpty())
        return OmittedArgument();
    Variant result = VarArrayCreate(1, int(captions.size()));
    // The list counts from 0 and the variant array from 1, hence the shift.
    for (int i = 0; i < captions.size(); ++i)
        result.SetElement(i + 1, captions[i]);
    return result;
}
