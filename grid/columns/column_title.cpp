/*
 * Answers each title value from one of two places: the title's own field while the column's flag
 * for that value is on, or a default worked out at the moment of the call. Setters go through the
 * column's StoreAssigned and pass a change on with ColumnChanged, so the flags, the stored value
 * and the display stay in step. The font takes another route, because its own change notification
 * turns the flag on. The sort code keeps three things in agreement: the marker, the index of each
 * sorted column and the grid's SortMarkedColumns list.
 */
#include "grid/columns/column_title.h"

#include "grid/columns/column.h"
#include "grid/columns/column_defaults.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "platform/db/field.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TColumnTitleEh, TPersistent)
    LT_PROPERTY(Alignment, GetAlignment, SetAlignment)
    LT_STORED(&Self::IsAlignmentStored)
    LT_PROPERTY(Caption, GetCaption, SetCaption)
    LT_STORED(&Self::IsCaptionStored)
    LT_PROPERTY(Color, GetColor, SetColor)
    LT_TYPE(ColorTypeInfo())
    LT_STORED(&Self::IsColorStored)
    LT_PROPERTY(EndEllipsis, GetEndEllipsis, SetEndEllipsis)
    LT_STORED(&Self::IsEndEllipsisStored)
    LT_PROPERTY(Font, GetFont, SetFont)
    LT_STORED(&Self::IsFontStored)
    LT_PROPERTY(Hint, GetHint, SetHint)
    LT_STORED(&Self::IsHintStored)
    LT_PROPERTY_DEFAULT(ImageIndex, GetImageIndex, SetImageIndex, -1)
    LT_PROPERTY(Orientation, GetOrientation, SetOrientation)
    LT_STORED(&Self::IsOrientationStored)
    LT_PROPERTY_DEFAULT(SortIndex, GetSortIndex, SetSortIndex, 0)
    LT_PROPERTY_DEFAULT(SortMarker, GetSortMarker, SetSortMarker, smNoneEh)
    LT_PROPERTY(TitleButton, GetTitleButton, SetTitleButton)
    LT_STORED(&Self::IsTitleButtonStored)
    LT_PROPERTY(ToolTips, GetToolTips, SetToolTips)
    LT_STORED(&Self::IsToolTipsStored)
LT_END_CLASS

TColumnTitleEh::TColumnTitleEh(TColumnEh* Column)
    : FColumn(Column), FFont(std::make_unique<TFont>())
{
    // The default is copied in before the handler is attached. In the other order this first copy
    // would reach FontChanged and count as the user's font. Without a grid DefaultFont reads the
    // column's font, so the column must have one before it creates its title.
    FFont->Assign(DefaultFont());
    FFont->FOnChange = [this](TObject* Sender) { FontChanged(Sender); };
}

TColumnTitleEh::~TColumnTitleEh() = default;

TPersistent* TColumnTitleEh::GetOwner()
{
    return FColumn;
}

TCustomDBGridEh* TColumnTitleEh::Grid() const
{
    return FColumn->GetGrid();
}

void TColumnTitleEh::ColumnChanged(bool AllColumns)
{
    FColumn->Changed(AllColumns);
}

// ---- defaults

TAlignment TColumnTitleEh::DefaultAlignment() const
{
    // Nothing is cached, so a changed grid default shows at the next call. Without a grid, this
    // and the other defaults read from the grid's title values fall back to constants equal to the
    // initial values of the fields.
    TCustomDBGridEh* grid = Grid();
    return grid ? grid->GetColumnDefValues()->GetTitle()->GetAlignment() : taLeftJustify;
}

QString TColumnTitleEh::DefaultCaption() const
{
    TField* field = FColumn->GetField();
    return field ? field->GetDisplayName() : FColumn->GetFieldName();
}

TColor TColumnTitleEh::DefaultColor() const
{
    TCustomDBGridEh* grid = Grid();
    return grid ? grid->GetColumnDefValues()->GetTitle()->GetColor() : TColor(clBtnFace);
}

TFont* TColumnTitleEh::DefaultFont() const
{
    TCustomDBGridEh* grid = Grid();
    // The title font comes from the grid's TitleFont and not from its column defaults. A column
    // outside a grid lends its own cell font.
    return grid ? grid->GetTitleFont() : FColumn->GetFont();
}

bool TColumnTitleEh::DefaultTitleButton() const
{
    TCustomDBGridEh* grid = Grid();
    return grid && grid->GetColumnDefValues()->GetTitle()->GetTitleButton();
}

bool TColumnTitleEh::DefaultEndEllipsis() const
{
    TCustomDBGridEh* grid = Grid();
    return grid && grid->GetColumnDefValues()->GetTitle()->GetEndEllipsis();
}

bool TColumnTitleEh::DefaultToolTips() const
{
    TCustomDBGridEh* grid = Grid();
    return grid && grid->GetColumnDefValues()->GetTitle()->GetToolTips();
}

TTextOrientationEh TColumnTitleEh::DefaultOrientation() const
{
    TCustomDBGridEh* grid = Grid();
    return grid ? grid->GetColumnDefValues()->GetTitle()->GetOrientation() : tohHorizontal;
}

// ---- getters and setters

TAlignment TColumnTitleEh::GetAlignment() const
{
    return FColumn->IsAssigned(cvTitleAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnTitleEh::SetAlignment(TAlignment Value)
{
    if (FColumn->StoreAssigned(FAlignment, Value, cvTitleAlignment))
        ColumnChanged(false);
}

QString TColumnTitleEh::GetCaption() const
{
    return FColumn->IsAssigned(cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitleEh::SetCaption(const QString& Value)
{
    if (FColumn->IsAutoColumn()) {
        // A default column shows the field's own label: the caption goes there.
        TCustomDBGridEh* grid = Grid();
        // With no active link or no field nothing is stored. FCaption and its flag stay untouched
        // for an automatic column in either case.
        TField* field = FColumn->GetField();
        if (grid && grid->DataLink()->GetActive() && field)
            field->SetDisplayLabel(Value);
        return;
    }
    if (FColumn->StoreAssigned(FCaption, Value, cvTitleCaption))
        ColumnChanged(false);
}

TColor TColumnTitleEh::GetColor() const
{
    return FColumn->IsAssigned(cvTitleColor) ? FColor : DefaultColor();
}

void TColumnTitleEh::SetColor(TColor Value)
{
    if (FColumn->StoreAssigned(FColor, Value, cvTitleColor))
        ColumnChanged(false);
}

bool TColumnTitleEh::GetEndEllipsis() const
{
    return FColumn->IsAssigned(cvTitleEndEllipsis) ? FEndEllipsis : DefaultEndEllipsis();
}

void TColumnTitleEh::SetEndEllipsis(bool Value)
{
    if (FColumn->StoreAssigned(FEndEllipsis, Value, cvTitleEndEllipsis))
        ColumnChanged(false);
}

TFont* TColumnTitleEh::GetFont() const
{
    if (!FColumn->IsAssigned(cvTitleFont)) {
        TFont* defaultFont = DefaultFont();
        // Handle and colour are compared first, so the copy runs only when the default differs.
        // The returned font is the live object: changing it fires FontChanged, which makes it the
        // user's font and stops this refresh.
        if (FFont->GetHandle() != defaultFont->GetHandle() ||
            FFont->GetColor() != defaultFont->GetColor())
            AssignFontQuietly(FFont.get(), defaultFont);
    }
    return FFont.get();
}

void TColumnTitleEh::SetFont(TFont* Value)
{
    // The flag is not set here. The copy notifies FontChanged, which sets it.
    FFont->Assign(Value);
}

void TColumnTitleEh::FontChanged(TObject* Sender)
{
    (void)Sender;
    // The flag must be on before anyone is notified. A listener calling GetFont while it was still
    // off would have the new font overwritten by the default.
    FColumn->Assigned(cvTitleFont);
    ColumnChanged(true);
}

void AssignFontQuietly(TFont* Target, TFont* Source)
{
    TNotifyEvent saved = std::move(Target->FOnChange);
    // A moved-from handler is not certain to be empty, so it is cleared explicitly. Both ways out
    // put the saved one back, since without it later changes by the user would never mark the font
    // as set.
    Target->FOnChange = nullptr;
    try {
        Target->Assign(Source);
    } catch (...) {
        Target->FOnChange = std::move(saved);
        throw;
    }
    Target->FOnChange = std::move(saved);
}

void TColumnTitleEh::SyncDefaultFont()
{
    if (!FColumn->IsAssigned(cvTitleFont))
        AssignFontQuietly(FFont.get(), DefaultFont());
}

void TColumnTitleEh::SetImageIndex(int Value)
{
    FImageIndex = Value;
    if (TCustomDBGridEh* grid = Grid())
        grid->LayoutChanged();
}

TTextOrientationEh TColumnTitleEh::GetOrientation() const
{
    return FColumn->IsAssigned(cvTitleOrientation) ? FOrientation : DefaultOrientation();
}

void TColumnTitleEh::SetOrientation(TTextOrientationEh Value)
{
    if (FColumn->StoreAssigned(FOrientation, Value, cvTitleOrientation))
        ColumnChanged(false);
}

bool TColumnTitleEh::GetTitleButton() const
{
    return FColumn->IsAssigned(cvTitleButton) ? FTitleButton : DefaultTitleButton();
}

void TColumnTitleEh::SetTitleButton(bool Value)
{
    if (FColumn->StoreAssigned(FTitleButton, Value, cvTitleButton))
        ColumnChanged(false);
}

bool TColumnTitleEh::GetToolTips() const
{
    return FColumn->IsAssigned(cvTitleToolTips) ? FToolTips : DefaultToolTips();
}

void TColumnTitleEh::SetToolTips(bool Value)
{
    // Unlike the other setters that use StoreAssigned, this one ignores the result and announces
    // no change.
    FColumn->StoreAssigned(FToolTips, Value, cvTitleToolTips);
}

// ---- sort markers

namespace {
TColumnTitleEh* TitleOf(TCollection* Columns, int Index)
{
    // The cast is unchecked, so the collection must hold only TColumnEh items and Index must be in
    // range.
    return static_cast<TColumnEh*>(Columns->Items(Index))->GetTitle();
}
} // namespace

void TColumnTitleEh::SetSortMarker(TSortMarkerEh Value)
{
    if (Value == FSortMarker)
        return;
    FSortMarker = Value;
    TCollection* columns = FColumn->Collection();
    // While a form resource loads, SortIndex comes from the resource itself.
    if (columns && columns->UpdateCount() > 0)
        return;
    TCustomDBGridEh* grid = Grid();
    if (grid && grid->GetOptionsEh().Contains(dghMultiSortMarking)) {
        // A newly marked column goes last: with two columns sorted it gets index 3. Going from
        // down to up finds an index already there, so neither branch runs and the column keeps its
        // place.
        if (Value != smNoneEh && FSortIndex == 0) {
            int sorted = 0;
            for (int i = 0; i < columns->Count(); ++i)
                if (TitleOf(columns, i)->FSortIndex != 0)
                    ++sorted;
            FSortIndex = sorted + 1;
            grid->SortMarkedColumns().Add(FColumn);
        } else if (Value == smNoneEh && FSortIndex != 0) {
            // Closes the gap that the column leaves: of 1, 2 and 3, removing 2 turns 3 into 2.
            // FSortIndex is cleared only after the loop, because comparing with 0 would lower
            // every sorted column.
            for (int i = 0; i < columns->Count(); ++i) {
                TColumnTitleEh* other = TitleOf(columns, i);
                if (other->FSortIndex > FSortIndex)
                    --other->FSortIndex;
            }
            grid->SortMarkedColumns().Remove(FColumn);
            FSortIndex = 0;
        }
    } else if (grid) {
        if (Value != smNoneEh) {
            // Each nested call takes the smNoneEh branch below, which loops over nothing and
            // empties the list. This column is therefore added only after the loop.
            for (int i = 0; i < columns->Count(); ++i) {
                TColumnTitleEh* other = TitleOf(columns, i);
                if (other != this && other->FSortMarker != smNoneEh)
                    other->SetSortMarker(smNoneEh);
            }
            FSortIndex = 1;
            grid->SortMarkedColumns().Clear();
            grid->SortMarkedColumns().Add(FColumn);
        } else {
            FSortIndex = 0;
            grid->SortMarkedColumns().Clear();
        }
    }
    ColumnChanged(false);
}

void TColumnTitleEh::SetSortIndex(int Value)
{
    Value = std::max(Value, 0);
    if (Value == FSortIndex)
        return;
    TCollection* columns = FColumn->Collection();
    if (columns && columns->UpdateCount() > 0) {
        FSortIndex = Value;
        return;
    }
    // Outside an update an index can only change places with another one, so the column must carry
    // a marker and belong to a collection.
    if (FSortMarker == smNoneEh || !columns)
        return;
    for (int i = 0; i < columns->Count(); ++i) {
        TColumnTitleEh* other = TitleOf(columns, i);
        if (other == this || other->FSortIndex == 0 || other->FSortIndex != Value)
            continue;
        // The two columns swap places: with A at 1 and B at 2, setting A to 2 puts B at 1. A value
        // that no other column holds, 0 included, changes nothing, so the indexes stay free of
        // duplicates and gaps.
        other->FSortIndex = FSortIndex;
        FSortIndex = Value;
        if (TCustomDBGridEh* grid = Grid()) {
            TColumnsEhList& sorted = grid->SortMarkedColumns();
            const int mine = sorted.IndexOf(FColumn);
            const int theirs = sorted.IndexOf(other->FColumn);
            // The list entries are swapped as well, to keep the list in the order of the indexes,
            // but only if both columns are in it.
            if (mine >= 0 && theirs >= 0)
                sorted.Exchange(mine, theirs);
        }
        ColumnChanged(false);
        return;
    }
}

void TColumnTitleEh::AdvanceSortMarker(bool KeepOthers)
{
    TCollection* columns = FColumn->Collection();
    // With multi-column marking, each column cleared here moves the later ones up. If this column
    // was third, it is first by the time its own marker changes.
    if (!KeepOthers && columns)
        for (int i = 0; i < columns->Count(); ++i) {
            TColumnTitleEh* other = TitleOf(columns, i);
            if (other != this && other->FSortMarker != smNoneEh)
                other->SetSortMarker(smNoneEh);
        }
    TSortMarkerEh next = smDownEh;
    if (FSortMarker == smDownEh)
        next = smUpEh;
    else if (FSortMarker == smUpEh)
        next = KeepOthers ? smNoneEh : smDownEh;
    SetSortMarker(next);
}

int TColumnTitleEh::SortMarkerWidth() const
{
    if (FSortIndex == 0)
        return 0;
    const int markerWidth = 16;
    const int arrowWidth = 14;
    int numberWidth = 0;
    TCustomDBGridEh* grid = Grid();
    // The number takes room only when at least two columns are sorted, as a single one needs no
    // rank.
    if (grid && grid->SortMarkedColumns().Count() >= 2)
        numberWidth = grid->SortNumberWidth(FSortIndex);
    int width = markerWidth + numberWidth;
    const int room = FColumn->GetWidth() - 4;
    if (width > room)
        width -= arrowWidth; // the arrow goes, the number stays
    // With a number 6 wide the full width is 22. At column width 24 the room is 20, so the arrow
    // goes and 8 remains. At width 10 the room is 6, so the number goes too and 8 - 8 leaves 0.
    // The 2 is what markerWidth exceeds arrowWidth by, so the three constants must change
    // together.
    if (width > room)
        width -= numberWidth + 2;
    return width;
}

// ---- defaults and streaming

void TColumnTitleEh::ResetToDefaults()
{
    // Read before the flags are cleared, as it decides whether all columns are told of the change.
    // SyncDefaultFont has to come after the clearing, since it copies only while the font flag is
    // off. Hint, image and sort state are left alone.
    const bool fontWasSet = FColumn->IsAssigned(cvTitleFont);
    for (TColumnEhValue value :
         {cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont, cvTitleButton,
          cvTitleEndEllipsis, cvTitleToolTips, cvTitleOrientation})
        FColumn->Unassigned(value);
    FCaption.clear();
    SyncDefaultFont();
    ColumnChanged(fontWasSet);
}

void TColumnTitleEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TColumnTitleEh>(Source);
    if (!source)
        return TPersistent::Assign(Source);
    // The first four values are copied only if the source has them set; otherwise the target keeps
    // its own. The rest pass through the setters with whatever the source currently answers,
    // defaults included. The sort index is not copied but follows from SetSortMarker.
    const TColumnEh* from = source->FColumn;
    if (from->IsAssigned(cvTitleAlignment))
        SetAlignment(source->GetAlignment());
    if (from->IsAssigned(cvTitleColor))
        SetColor(source->GetColor());
    if (from->IsAssigned(cvTitleCaption))
        SetCaption(source->GetCaption());
    if (from->IsAssigned(cvTitleFont))
        SetFont(source->GetFont());
    SetTitleButton(source->GetTitleButton());
    SetSortMarker(source->FSortMarker);
    SetEndEllipsis(source->GetEndEllipsis());
    SetToolTips(source->GetToolTips());
    SetOrientation(source->GetOrientation());
}

bool TColumnTitleEh::IsAlignmentStored() const
{
    // A value set to the same as its default is not stored, so once loaded again it follows the
    // default.
    return FColumn->IsAssigned(cvTitleAlignment) && FAlignment != DefaultAlignment();
}

bool TColumnTitleEh::IsCaptionStored() const
{
    return FColumn->IsAssigned(cvTitleCaption) && FCaption != DefaultCaption();
}

bool TColumnTitleEh::IsColorStored() const
{
    return FColumn->IsAssigned(cvTitleColor) && FColor != DefaultColor();
}

bool TColumnTitleEh::IsEndEllipsisStored() const
{
    return FColumn->IsAssigned(cvTitleEndEllipsis) && FEndEllipsis != DefaultEndEllipsis();
}

bool TColumnTitleEh::IsFontStored() const
{
    // The flag alone decides here: a font that was set is stored even when it equals the default.
    return FColumn->IsAssigned(cvTitleFont);
}

bool TColumnTitleEh::IsOrientationStored() const
{
    return FColumn->IsAssigned(cvTitleOrientation) && FOrientation != DefaultOrientation();
}

bool TColumnTitleEh::IsTitleButtonStored() const
{
    return FColumn->IsAssigned(cvTitleButton) && FTitleButton != DefaultTitleButton();
}

bool TColumnTitleEh::IsToolTipsStored() const
{
    return FColumn->IsAssigned(cvTitleToolTips) && FToolTips != DefaultToolTips();
}
