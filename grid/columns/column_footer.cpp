/*
 * Implements one footer cell of a column and the collection that holds such cells. Alignment,
 * colour and font are either set, as recorded in FAssignedValues, or follow the field, grid or
 * column. A footer that shows a sum, average or count owns an item in the grid's sum list and
 * remembers it by ID. Changing the value type or field name asks the column to rebind its footers,
 * and LinkSum creates, updates or frees the item to match. Setters report to the column, which may
 * be absent, as may the grid.
 */
#include "grid/columns/column_footer.h"

#include "grid/columns/column.h"
#include "grid/columns/column_title.h"
#include "grid/db_grid.h"
#include "grid/sums/db_grid_sum_list.h"
#include "platform/db/field.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TColumnFooterEh, TCollectionItem)
    LT_PROPERTY(Alignment, GetAlignment, SetAlignment)
    LT_STORED(&Self::IsAlignmentStored)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_STORED(&Self::IsColorStored)
    LT_PROPERTY_DEFAULT(DisplayFormat, GetDisplayFormat, SetDisplayFormat, QString())
    LT_PROPERTY_DEFAULT(EndEllipsis, GetEndEllipsis, SetEndEllipsis, false)
    LT_PROPERTY_DEFAULT(FieldName, GetFieldName, SetFieldName, QString())
    LT_PROPERTY(Font, GetFont, SetFont)
    LT_STORED(&Self::IsFontStored)
    LT_PROPERTY_DEFAULT(Value, GetValue, SetValue, QString())
    LT_PROPERTY_DEFAULT(ValueType, GetValueType, SetValueType, fvtNon)
    LT_PROPERTY_DEFAULT(WordWrap, GetWordWrap, SetWordWrap, false)
LT_END_CLASS

LT_DEFINE_CLASS(TColumnFootersEh, TCollection)

TColumnFooterEh::TColumnFooterEh(TCollection* Collection) : TCollectionItem(Collection)
{
    if (auto* footers = ObjectAs<TColumnFootersEh>(Collection))
        FColumn = footers->Column();
    // FColumn has to be in place first, because Init reads the default font and the grid through
    // it.
    Init();
}

TColumnFooterEh::TColumnFooterEh(TColumnEh* Column) : TCollectionItem(nullptr), FColumn(Column)
{
    Init();
}

void TColumnFooterEh::Init()
{
    FFont = std::make_unique<TFont>();
    FFont->Assign(DefaultFont());
    // Hooked up only after the default font is copied. Otherwise that copy would run FontChanged
    // and mark the font as set.
    FFont->FOnChange = [this](TObject* Sender) { FontChanged(Sender); };
    InvalidateFooter();
}

TColumnFooterEh::~TColumnFooterEh()
{
    InvalidateFooter();
    // The sum item sits in the grid's list, not in this object, so it has to be removed explicitly
    // or it would outlive the footer.
    FreeSum();
}

TCustomDBGridEh* TColumnFooterEh::Grid() const
{
    return FColumn ? FColumn->GetGrid() : nullptr;
}

void TColumnFooterEh::ColumnChanged(bool AllColumns)
{
    if (FColumn)
        FColumn->Changed(AllColumns);
}

void TColumnFooterEh::InvalidateFooter() const
{
    if (TCustomDBGridEh* grid = Grid())
        grid->InvalidateFooter();
}

// ---- defaults

TAlignment TColumnFooterEh::DefaultAlignment() const
{
    TField* field = FColumn ? FColumn->GetField() : nullptr;
    return field ? field->GetAlignment() : taLeftJustify;
}

TColor TColumnFooterEh::DefaultColor() const
{
    TCustomDBGridEh* grid = Grid();
    return grid ? grid->GetFooterColor() : TColor(clWindow);
}

TFont* TColumnFooterEh::DefaultFont() const
{
    if (TCustomDBGridEh* grid = Grid())
        return grid->GetFooterFont();
    // With neither grid nor column the footer's own font is its default, so GetFont compares it
    // with itself and copies nothing.
    return FColumn ? FColumn->GetFont() : FFont.get();
}

QString TColumnFooterEh::AggregatedFieldName() const
{
    // An empty FieldName means the column's own field, so a sum footer without one adds up the
    // column it stands under.
    if (!FFieldName.isEmpty() || !FColumn)
        return FFieldName;
    return FColumn->GetFieldName();
}

// ---- getters and setters

TAlignment TColumnFooterEh::GetAlignment() const
{
    return FAssignedValues.Contains(cfvAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnFooterEh::SetAlignment(TAlignment Value)
{
    // The flag is tested along with the value, so a first call is recorded even when Value happens
    // to equal the initial content of FAlignment.
    if (FAssignedValues.Contains(cfvAlignment) && Value == FAlignment)
        return;
    FAlignment = Value;
    FAssignedValues.Include(cfvAlignment);
    ColumnChanged(false);
}

TColor TColumnFooterEh::GetColor() const
{
    return FAssignedValues.Contains(cfvColor) ? FColor : DefaultColor();
}

void TColumnFooterEh::SetColor(TColor Value)
{
    if (FAssignedValues.Contains(cfvColor) && Value == FColor)
        return;
    FColor = Value;
    FAssignedValues.Include(cfvColor);
    ColumnChanged(false);
}

void TColumnFooterEh::SetDisplayFormat(const QString& Value)
{
    if (Value == FDisplayFormat)
        return;
    FDisplayFormat = Value;
    ColumnChanged(false);
}

void TColumnFooterEh::SetEndEllipsis(bool Value)
{
    FEndEllipsis = Value;
    ColumnChanged(false);
}

void TColumnFooterEh::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    ColumnChanged(false);
}

void TColumnFooterEh::SetValue(const QString& Value)
{
    FValue = Value;
    ColumnChanged(false);
}

void TColumnFooterEh::SetFieldName(const QString& Value)
{
    FFieldName = Value;
    // The field name decides what is aggregated, so the footers are rebound before the column is
    // told of the change.
    if (FColumn)
        FColumn->RebindFooters();
    ColumnChanged(false);
}

void TColumnFooterEh::SetValueType(TFooterValueType Value)
{
    if (Value == FValueType)
        return;
    FValueType = Value;
    if (FColumn)
        FColumn->RebindFooters();
    ColumnChanged(false);
}

TFont* TColumnFooterEh::GetFont() const
{
    if (!FAssignedValues.Contains(cfvFont)) {
        TFont* defaultFont = DefaultFont();
        // An unset font is brought up to date lazily, when read. Only handle and colour are
        // compared, and the copy is made without marking the font as set, so it goes on following
        // its default.
        if (FFont->GetHandle() != defaultFont->GetHandle() ||
            FFont->GetColor() != defaultFont->GetColor())
            AssignFontQuietly(FFont.get(), defaultFont);
    }
    return FFont.get();
}

void TColumnFooterEh::SetFont(TFont* Value)
{
    // The flag and the notification come from FontChanged, which the font calls on change. Editing
    // the font returned by GetFont takes the same path.
    FFont->Assign(Value);
}

void TColumnFooterEh::FontChanged(TObject* Sender)
{
    (void)Sender;
    FAssignedValues.Include(cfvFont);
    ColumnChanged(true);
}

// ---- the aggregate

TDBSum* TColumnFooterEh::DBSum() const
{
    TCustomDBGridEh* grid = Grid();
    // A negative ID means no item is linked. The item is looked up each time instead of keeping a
    // pointer to it.
    if (!grid || FDBSumID < 0)
        return nullptr;
    return static_cast<TDBSum*>(grid->GetSumList()->SumCollection()->FindItemID(FDBSumID));
}

void TColumnFooterEh::FreeSum()
{
    // DBSum may return null, and deleting null does nothing, so this can be called repeatedly.
    delete DBSum();
    FDBSumID = -1;
}

void TColumnFooterEh::SetUpSum(TDBSum* Sum)
{
    if (FValueType == fvtCount) {
        Sum->SetGroupOperation(goCount);
        // A count covers records rather than a field's values, so any field name left from an
        // earlier sum or average is cleared.
        Sum->SetFieldName(QString());
        return;
    }
    // Anything that is not a count or a sum becomes an average. LinkSum calls this only for those
    // three value types.
    Sum->SetGroupOperation(FValueType == fvtSum ? goSum : goAvg);
    Sum->SetFieldName(AggregatedFieldName());
}

void TColumnFooterEh::LinkSum()
{
    TCustomDBGridEh* grid = Grid();
    if (!grid)
        return;
    const bool aggregate = FValueType == fvtSum || FValueType == fvtAvg || FValueType == fvtCount;
    // A footer switched from a sum to plain text gives up its item here.
    if (!aggregate)
        return FreeSum();
    // An existing item is reused, so going from sum to average keeps the same ID.
    if (TDBSum* sum = DBSum())
        return SetUpSum(sum);
    TDBSumCollection* sums = grid->GetSumList()->SumCollection();
    // Adding the item and setting its operation and field are held together as one update. Both
    // ways out must call EndUpdate, or the collection would stay held.
    sums->BeginUpdate();
    try {
        TDBSum* sum = sums->Add();
        // Recorded before SetUpSum, so if that throws the new item can still be found and freed.
        FDBSumID = sum->ID();
        SetUpSum(sum);
    } catch (...) {
        sums->EndUpdate();
        throw;
    }
    sums->EndUpdate();
}

// ---- defaults and streaming

void TColumnFooterEh::ResetToDefaults()
{
    // Read before the flags are cleared. A font that was set makes this a change for all columns,
    // as in FontChanged; otherwise only this column is reported.
    const bool fontWasSet = FAssignedValues.Contains(cfvFont);
    FAssignedValues = TColumnFooterValues();
    // A plain Assign would run FontChanged and set the font flag that was just cleared.
    AssignFontQuietly(FFont.get(), DefaultFont());
    ColumnChanged(fontWasSet);
}

void TColumnFooterEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TColumnFooterEh>(Source);
    if (!source)
        return TCollectionItem::Assign(Source);
    // Only values set in the source are copied, so its defaults do not become set values here. A
    // value set here but unset in the source is kept.
    if (source->FAssignedValues.Contains(cfvAlignment))
        SetAlignment(source->GetAlignment());
    if (source->FAssignedValues.Contains(cfvColor))
        SetColor(source->GetColor());
    if (source->FAssignedValues.Contains(cfvFont))
        SetFont(source->GetFont());
    SetEndEllipsis(source->FEndEllipsis);
    SetValueType(source->FValueType);
    SetFieldName(source->FFieldName);
    SetValue(source->FValue);
    SetWordWrap(source->FWordWrap);
    SetDisplayFormat(source->FDisplayFormat);
}

bool TColumnFooterEh::IsAlignmentStored() const
{
    // A set value equal to the current default is not written: taRightJustify over a right-aligned
    // field is skipped, over a left-aligned one it is stored.
    return FAssignedValues.Contains(cfvAlignment) && FAlignment != DefaultAlignment();
}

bool TColumnFooterEh::IsColorStored() const
{
    return FAssignedValues.Contains(cfvColor) && FColor != DefaultColor();
}

// ---- TColumnFootersEh

TColumnFootersEh::TColumnFootersEh(TColumnEh* Column)
    : TCollection(Column, TColumnFooterEh::StaticClass(), CollectionItemFactory<TColumnFooterEh>()),
      FColumn(Column)
{
}

void TColumnFootersEh::Update(TCollectionItem* Item)
{
    (void)Item;
    // The same notice goes out whichever item changed. FColumn is used unchecked, so the
    // collection needs a column.
    FColumn->Changed(false);
}
