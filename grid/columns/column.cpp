/*
 * Keeps a grid column's settings and binds the column to a dataset field. Many settings come in
 * pairs: a stored value, and a flag in FAssignedValues that says whether it counts. While the flag
 * is clear, the getter works out a default from the field, the grid or the grid's ColumnDefValues,
 * so later changes there show through. The field is looked up by name when first needed and then
 * kept. Assign resets the column before it copies, and the Is...Stored tests decide which of the
 * flagged values go into a stream.
 */
#include "grid/columns/column.h"

#include "editors/edit_button.h"
#include "editors/lookup_first_row.h"
#include "editors/mru_list.h"
#include "grid/columns/column_defaults.h"
#include "grid/columns/column_title.h"
#include "grid/columns/grid_columns.h"
#include "grid/db_grid.h"
#include "grid/grid_data_link.h"
#include "grid/lookup/popup_data_grid.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/forms/image_list.h"
#include "platform/forms/menus.h"
#include "platform/rtl/type_registry.h"

LT_DEFINE_CLASS(TColumnEh, TCollectionItem)

TColumnEh::TColumnEh(TCollection* Collection)
    : TCollectionItem(Collection), FFont(std::make_unique<TFont>()),
      FImageChangeLink(std::make_unique<TChangeLink>())
{
    // Copied before FOnChange is connected. With the handler in place the copy would run
    // FontChanged, which flags cvFont, and the new column would stop following the grid's font.
    FFont->Assign(DefaultFont());
    FFont->FOnChange = [this](TObject* Sender) { FontChanged(Sender); };
    FTitle = NewTitle();
    FFooter = NewFooter();
    FFooters = NewFooters();
    // The title and footers have to exist by now: GetWidth may read the title's caption through
    // DefaultWidth, and binding a field relinks the footers. A column that has no field yet starts
    // from the grid's default column width, or from 64 without a grid.
    FFitBaseWidth = GetWidth();
    FEditButtons = NewEditButtons();
    FEditButtons->OnChanged = [this](TObject*) { Changed(false); };
    FDropDownSpecRow = std::make_unique<TSpecRowEh>(this);
    FDropDownSpecRow->OnChanged = [this](TObject* Sender) { SpecRowChanged(Sender); };
    FDropDownBox = std::make_unique<TColumnDropDownBoxEh>(this);
    FMRUList = std::make_unique<TMRUListEh>(this);
    FImageChangeLink->FOnChange = [this](TObject* Sender) { ImageListChanged(Sender); };
}

// The grid is told while the column's members still exist, because they are destroyed only after
// this body has run.
TColumnEh::~TColumnEh()
{
    if (TCustomDBGridEh* grid = GetGrid())
        grid->ColumnFreed(this);
}

std::unique_ptr<TColumnTitleEh> TColumnEh::NewTitle()
{
    return std::make_unique<TColumnTitleEh>(this);
}

std::unique_ptr<TColumnFooterEh> TColumnEh::NewFooter()
{
    return std::make_unique<TColumnFooterEh>(this);
}

std::unique_ptr<TColumnFootersEh> TColumnEh::NewFooters()
{
    return std::make_unique<TColumnFootersEh>(this);
}

std::unique_ptr<TEditButtonsEh> TColumnEh::NewEditButtons()
{
    return std::make_unique<TEditButtonsEh>(this, TVisibleEditButtonEh::StaticClass(),
                                            CollectionItemFactory<TVisibleEditButtonEh>());
}

// Null when the column belongs to no collection, to one of another class, or to one without a
// grid. Callers test for it and fall back on a value of their own.
TCustomDBGridEh* TColumnEh::GetGrid() const
{
    auto* columns = ObjectAs<TDBGridColumnsEh>(Collection());
    return columns ? columns->Grid() : nullptr;
}

void TColumnEh::SetTitle(TColumnTitleEh* Value)
{
    FTitle->Assign(Value);
}

void TColumnEh::SetFooter(TColumnFooterEh* Value)
{
    FFooter->Assign(Value);
}

void TColumnEh::SetFooters(TColumnFootersEh* Value)
{
    FFooters->Assign(Value);
}

// Rows count from 0 and must not be negative. With two entries in FFooters, rows 0 and 1 get their
// own footers and row 2 gets the single FFooter, so an empty collection means FFooter serves all
// rows.
TColumnFooterEh* TColumnEh::FooterOfRow(int Row) const
{
    return Row < FFooters->Count() ? FFooters->Items(Row) : FFooter.get();
}

// Has to run whenever the bound field or the field name changes, so that the single footer and
// those of the collection link to the new one.
void TColumnEh::RebindFooters()
{
    FFooter->LinkSum();
    for (int i = 0; i < FFooters->Count(); ++i)
        FFooters->Items(i)->LinkSum();
}

QString TColumnEh::DisplayName() const
{
    return FFieldName.isEmpty() ? TCollectionItem::DisplayName() : FFieldName;
}

void TColumnEh::InvalidateGrid() const
{
    if (TCustomDBGridEh* grid = GetGrid())
        grid->Invalidate();
}

bool TColumnEh::GridLinkActive() const
{
    TCustomDBGridEh* grid = GetGrid();
    return grid && grid->DataLink()->GetActive();
}

// ---- field binding

TField* TColumnEh::GetField() const
{
    // FField is filled here on first need, even though the method is const. A bound field is
    // returned without another search, so a change of name has to go through SetFieldName, which
    // replaces FField.
    if (FField || FFieldName.isEmpty())
        return FField;
    TCustomDBGridEh* grid = GetGrid();
    TDataSet* dataSet = grid ? grid->DataLink()->GetDataSet() : nullptr;
    if (!dataSet)
        return FField;
    // Default fields exist only while the dataset is open.
    if (!dataSet->GetActive() && dataSet->GetDefaultFields())
        return FField;
    TField* field = dataSet->FindField(FFieldName);
    // FField is null at this point, so the test amounts to asking whether the search found
    // anything. A failed search leaves the column unbound, and the next call tries again.
    if (field != FField) {
        FField = field;
        if (field)
            FFieldName = field->GetFieldName();
        // Done after FField is set, so a footer that asks this column for its field gets it at
        // once instead of starting the search again.
        const_cast<TColumnEh*>(this)->RebindFooters();
    }
    return FField;
}

// A column with its own settings keeps its field name when Value is null, and GetField can bind it
// again by that name. A default column loses the name as well and goes back to default settings.
void TColumnEh::SetField(TField* Value)
{
    if (FField == Value)
        return;
    FField = Value;
    if (Value)
        FFieldName = Value->GetFieldName();
    if (IsAutoColumn()) {
        if (!Value)
            FFieldName.clear();
        // The order matters: the reset clears cvWidth, so GetWidth then answers the default width
        // for the new field and FFitBaseWidth does not keep the old field's.
        ResetToDefaults();
        FFitBaseWidth = GetWidth();
    }
    RebindFooters();
    Changed(false);
}

// While the grid is loading, no search is made: the name is kept and GetField binds the field
// later. A name that the dataset does not know unbinds the present field.
void TColumnEh::SetFieldName(const QString& Value)
{
    TField* field = nullptr;
    TCustomDBGridEh* grid = GetGrid();
    TDataSet* dataSet = grid ? grid->DataLink()->GetDataSet() : nullptr;
    if (dataSet && !grid->GetComponentState().Contains(csLoading) && !Value.isEmpty())
        field = dataSet->FindField(Value);
    // Set before SetField, which may replace it with the field's own spelling or, for a default
    // column that loses its field, clear it.
    FFieldName = Value;
    SetField(field);
    // The footers follow a new name even while no field is bound to it.
    RebindFooters();
    FFitBaseWidth = GetWidth();
    Changed(false);
}

// Default columns mirror the dataset's fields, so moving one also moves its field. The target
// position is taken from the field now shown at Value, because a field's index in the dataset need
// not equal its column's position.
void TColumnEh::SetIndex(int Value)
{
    TCustomDBGridEh* grid = GetGrid();
    if (IsAutoColumn() && grid && grid->DataLink()->GetActive())
        if (TField* target = grid->DataLink()->FieldAt(Value))
            if (TField* field = GetField())
                field->SetIndex(target->GetIndex());
    TCollectionItem::SetIndex(Value);
}

// ---- defaults

TAlignment TColumnEh::DefaultAlignment() const
{
    TField* field = GetField();
    return field ? field->GetAlignment() : taLeftJustify;
}

TColor TColumnEh::DefaultColor() const
{
    TCustomDBGridEh* grid = GetGrid();
    return grid ? grid->GetColor() : TColor(clWindow);
}

// Without a grid this is the column's own font. Callers compare the result with FFont to avoid
// assigning a font to itself.
TFont* TColumnEh::DefaultFont() const
{
    TCustomDBGridEh* grid = GetGrid();
    return grid ? grid->GetFont() : FFont.get();
}

bool TColumnEh::DefaultReadOnly() const
{
    TCustomDBGridEh* grid = GetGrid();
    TField* field = GetField();
    return (grid && grid->GetReadOnly()) || (field && field->GetReadOnly());
}

// For example, with a DisplayWidth of 10 and a zero 7 pixels wide the values need 70. A title 50
// pixels wide leaves the column at 74, one of 90 pixels widens it to 94. With multi-level titles,
// "Address|City" is measured as "City".
int TColumnEh::DefaultWidth() const
{
    TCustomDBGridEh* grid = GetGrid();
    if (!grid)
        return 64;
    TField* field = GetField();
    if (!field)
        return grid->GetDefaultColWidth();
    // Qt fonts have no overhang: the width is that of DisplayWidth zeros and the margins.
    const int values = grid->TextWidthIn(GetFont(), QStringLiteral("0")) * field->GetDisplayWidth();
    if (!grid->GetOptions().Contains(dgTitles))
        return values + 4;
    // The title widens the column to its text; of a multi-level title, to its own bottom level.
    QString title = FTitle->GetCaption();
    if (grid->GetUseMultiTitle())
        title = title.section(QLatin1Char('|'), -1);
    return std::max(values, grid->TextWidthIn(FTitle->GetFont(), title)) + 4;
}

// Only text fields wrap by default, and only inside a grid. A numeric or date field, or a column
// with no field, answers false.
bool TColumnEh::DefaultWordWrap() const
{
    TField* field = GetField();
    if (!GetGrid() || !field)
        return false;
    const TFieldType type = field->GetDataType();
    return type == ftString || type == ftMemo || type == ftFixedChar || type == ftWideString;
}

QString TColumnEh::DefaultLookupDisplayFields() const
{
    TField* field = GetField();
    return field ? field->GetLookupResultField() : QString();
}

bool TColumnEh::DefaultCheckboxes() const
{
    TField* field = GetField();
    return field && field->GetDataType() == ftBoolean;
}

namespace {
// A Boolean default of the grid's ColumnDefValues, false without a grid.
bool GridDefault(const TColumnEh* Column, bool (TColumnDefValuesEh::*Getter)() const)
{
    TCustomDBGridEh* grid = Column->GetGrid();
    return grid && (grid->GetColumnDefValues()->*Getter)();
}
} // namespace

// ---- values with a default

TAlignment TColumnEh::GetAlignment() const
{
    // The pattern of the getters in this section: the flag alone decides. FAlignment may hold an
    // old value after ResetToDefaults, which clears flags and not values, so it must not be read
    // without the flag.
    return IsAssigned(cvAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnEh::SetAlignment(TAlignment Value)
{
    // A default column shows the field's own settings: they change there.
    if (IsAutoColumn() && GridLinkActive() && GetField()) {
        // Nothing is stored in the column. DefaultAlignment reads the new value back from the
        // field, so other users of the same field see it too.
        GetField()->SetAlignment(Value);
        return;
    }
    if (StoreAssigned(FAlignment, Value, cvAlignment))
        Changed(false);
}

TColor TColumnEh::GetColor() const
{
    return IsAssigned(cvColor) ? FColor : DefaultColor();
}

void TColumnEh::SetColor(TColor Value)
{
    if (StoreAssigned(FColor, Value, cvColor))
        Changed(false);
}

// The result is the column's own font object, never the grid's. While cvFont is clear it is first
// brought in line with the default font if their handles differ. A caller that changes the
// returned font triggers FontChanged and so gives the column a font of its own.
TFont* TColumnEh::GetFont() const
{
    if (!IsAssigned(cvFont)) {
        TFont* defaultFont = DefaultFont();
        if (defaultFont != FFont.get() && FFont->GetHandle() != defaultFont->GetHandle())
            AssignFontQuietly(FFont.get(), defaultFont);
    }
    return FFont.get();
}

// No flag is set here: the change of FFont reaches FontChanged, and that sets cvFont.
void TColumnEh::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

// Runs for changes made through SetFont as well as for those made directly on the font that
// GetFont returned.
void TColumnEh::FontChanged(TObject* Sender)
{
    (void)Sender;
    Assigned(cvFont);
    // The handler is connected in the constructor before the title is created, so a change at that
    // stage finds no title.
    if (FTitle)
        FTitle->SyncDefaultFont();
    Changed(false);
}

// Must not go through a plain Assign with the handler active: FontChanged would flag the copied
// default as the column's own font. Does nothing for a column with its own font or without a grid.
void TColumnEh::SyncDefaultFont()
{
    if (!IsAssigned(cvFont) && DefaultFont() != FFont.get())
        AssignFontQuietly(FFont.get(), DefaultFont());
}

bool TColumnEh::GetReadOnly() const
{
    return IsAssigned(cvReadOnly) ? FReadOnly : DefaultReadOnly();
}

void TColumnEh::SetReadOnly(bool Value)
{
    if (IsAutoColumn() && GridLinkActive() && GetField()) {
        GetField()->SetReadOnly(Value);
        return;
    }
    if (StoreAssigned(FReadOnly, Value, cvReadOnly))
        Changed(false);
}

int TColumnEh::GetWidth() const
{
    return IsAssigned(cvWidth) ? FWidth : DefaultWidth();
}

// Turns pixels back into the character count that DefaultWidth starts from, without regard to the
// title. With a zero of 7 pixels and an average character of 6, 74 pixels give (74 + 3 - 3) / 7 =
// 10, and 77 give 11. The column must be in a grid. The lower bound of 1 keeps the division from
// failing on a font that measures zero.
int TColumnEh::DisplayWidthOf(int PixelWidth) const
{
    TCustomDBGridEh* grid = GetGrid();
    const TEXTMETRIC metrics = grid->TextMetricsIn(GetFont());
    const int zeroWidth = std::max(grid->TextWidthIn(GetFont(), QStringLiteral("0")), 1);
    return (PixelWidth + int(metrics.tmAveCharWidth) / 2 - 3) / zeroWidth;
}

// Value is in pixels. -1 stores no width in the column, and a width equal to the default is not
// stored while cvWidth is clear, so the column goes on following its default.
void TColumnEh::SetWidth(int Value)
{
    TCustomDBGridEh* grid = GetGrid();
    if (IsAutoColumn() && grid) {
        // A default column keeps its width in the field, where the next layout finds it.
        TField* field = GetField();
        if (grid->HandleAllocated() && field)
            field->SetDisplayWidth(DisplayWidthOf(Value));
        // The field now carries the width, so the column stores nothing and does not call Changed.
        if (grid->GetLayoutFromDataLink() && !IsAssigned(cvWidth))
            return;
    }
    // For a default column that gets this far, DefaultWidth may already reflect the display width
    // just given to the field. If 74 pixels became 10 characters and those measure 74 again,
    // nothing is stored.
    if ((IsAssigned(cvWidth) || Value != DefaultWidth()) && Value != -1) {
        FWidth = Value;
        Assigned(cvWidth);
        // The minimum is applied last and so wins over a smaller maximum: with a maximum of 50 and
        // a minimum of 80, a width of 60 becomes 50 and then 80. A maximum of 0 means no limit,
        // while a minimum of 0 still lifts negative widths to 0.
        if (FMaxWidth > 0 && FWidth > FMaxWidth)
            FWidth = FMaxWidth;
        if (FWidth < FMinWidth)
            FWidth = FMinWidth;
    }
    Changed(false);
}

// Only answers the width and stores nothing, so it suits a width that is still being tried. With
// limits of 20 and 100, 150 gives 100, 10 gives 20 and 60 stays. A limit of 0 is not applied.
int TColumnEh::ClampWidth(int TryWidth) const
{
    int width = (FMaxWidth > 0 && FMaxWidth < TryWidth) ? FMaxWidth : TryWidth;
    if (FMinWidth > 0 && TryWidth < FMinWidth)
        width = FMinWidth;
    return width;
}

void TColumnEh::SetMaxWidth(int Value)
{
    // Set before SetWidth, which reads the limit. A column that is too wide is narrowed at once,
    // but raising or removing the limit later does not bring the old width back.
    FMaxWidth = Value;
    if (Value > 0 && GetWidth() > Value)
        SetWidth(Value);
}

void TColumnEh::SetMinWidth(int Value)
{
    // Also set first, because SetWidth reads it. Only a column narrower than the new minimum
    // changes its width.
    FMinWidth = Value;
    if (Value > 0 && GetWidth() < Value)
        SetWidth(Value);
}

bool TColumnEh::GetWordWrap() const
{
    return IsAssigned(cvWordWrap) ? FWordWrap : DefaultWordWrap();
}

void TColumnEh::SetWordWrap(bool Value)
{
    TCustomDBGridEh* grid = GetGrid();
    const bool loading = grid && grid->GetComponentState().Contains(csLoading);
    // During loading a value equal to the default is stored too, because the default can still
    // change: DefaultWordWrap is false while no field is found and true once a text field is
    // bound.
    if (IsAssigned(cvWordWrap) || Value != DefaultWordWrap() || loading) {
        FWordWrap = Value;
        Assigned(cvWordWrap);
    }
    Changed(false);
}

// Without a grid there is no default to ask for, so FImeMode is answered even when it was not
// assigned.
TImeMode TColumnEh::GetImeMode() const
{
    if (IsAssigned(cvImeMode))
        return FImeMode;
    TCustomDBGridEh* grid = GetGrid();
    return grid ? grid->GetImeMode() : FImeMode;
}

void TColumnEh::SetImeMode(TImeMode Value)
{
    // GetImeMode gives the grid's mode here while the flag is clear, so setting that same mode
    // leaves the column following the grid.
    if (IsAssigned(cvImeMode) || Value != GetImeMode()) {
        FImeMode = Value;
        Assigned(cvImeMode);
    }
    Changed(false);
}

QString TColumnEh::GetImeName() const
{
    if (IsAssigned(cvImeName))
        return FImeName;
    TCustomDBGridEh* grid = GetGrid();
    return grid ? grid->GetImeName() : FImeName;
}

void TColumnEh::SetImeName(const QString& Value)
{
    if (IsAssigned(cvImeName) || Value != GetImeName()) {
        FImeName = Value;
        Assigned(cvImeName);
    }
    Changed(false);
}

QString TColumnEh::GetLookupDisplayFields() const
{
    return IsAssigned(cvLookupDisplayFields) ? FLookupDisplayFields : DefaultLookupDisplayFields();
}

void TColumnEh::SetLookupDisplayFields(const QString& Value)
{
    if (IsAssigned(cvLookupDisplayFields) || Value != DefaultLookupDisplayFields()) {
        FLookupDisplayFields = Value;
        Assigned(cvLookupDisplayFields);
        // A drop-down grid that already exists gets the new fields directly, since it holds its
        // own list of them.
        if (FDropDownGrid)
            FDropDownGrid->SetListField(Value);
    }
    Changed(false);
}

bool TColumnEh::GetCheckboxes() const
{
    return IsAssigned(cvCheckboxes) ? FCheckboxes : DefaultCheckboxes();
}

void TColumnEh::SetCheckboxes(bool Value)
{
    if (StoreAssigned(FCheckboxes, Value, cvCheckboxes))
        Changed(false);
}

bool TColumnEh::GetAlwaysShowEditButton() const
{
    return IsAssigned(cvAlwaysShowEditButton)
               ? FAlwaysShowEditButton
               : GridDefault(this, &TColumnDefValuesEh::GetAlwaysShowEditButton);
}

void TColumnEh::SetAlwaysShowEditButton(bool Value)
{
    if (StoreAssigned(FAlwaysShowEditButton, Value, cvAlwaysShowEditButton))
        Changed(false);
}

bool TColumnEh::GetEndEllipsis() const
{
    return IsAssigned(cvEndEllipsis) ? FEndEllipsis
                                     : GridDefault(this, &TColumnDefValuesEh::GetEndEllipsis);
}

void TColumnEh::SetEndEllipsis(bool Value)
{
    if (StoreAssigned(FEndEllipsis, Value, cvEndEllipsis))
        Changed(false);
}

bool TColumnEh::GetAutoDropDown() const
{
    return IsAssigned(cvAutoDropDown) ? FAutoDropDown
                                      : GridDefault(this, &TColumnDefValuesEh::GetAutoDropDown);
}

// Unlike SetEndEllipsis, this setter does not call Changed, so the collection is not notified. The
// setters for double click, tool tips and the drop-down's sizing and titles do the same.
void TColumnEh::SetAutoDropDown(bool Value)
{
    StoreAssigned(FAutoDropDown, Value, cvAutoDropDown);
}

bool TColumnEh::GetDblClickNextVal() const
{
    return IsAssigned(cvDblClickNextVal)
               ? FDblClickNextVal
               : GridDefault(this, &TColumnDefValuesEh::GetDblClickNextVal);
}

void TColumnEh::SetDblClickNextVal(bool Value)
{
    StoreAssigned(FDblClickNextVal, Value, cvDblClickNextVal);
}

bool TColumnEh::GetToolTips() const
{
    return IsAssigned(cvToolTips) ? FToolTips : GridDefault(this, &TColumnDefValuesEh::GetToolTips);
}

void TColumnEh::SetToolTips(bool Value)
{
    StoreAssigned(FToolTips, Value, cvToolTips);
}

bool TColumnEh::GetDropDownSizing() const
{
    return IsAssigned(cvDropDownSizing) ? FDropDownSizing
                                        : GridDefault(this, &TColumnDefValuesEh::GetDropDownSizing);
}

void TColumnEh::SetDropDownSizing(bool Value)
{
    StoreAssigned(FDropDownSizing, Value, cvDropDownSizing);
}

bool TColumnEh::GetDropDownShowTitles() const
{
    return IsAssigned(cvDropDownShowTitles)
               ? FDropDownShowTitles
               : GridDefault(this, &TColumnDefValuesEh::GetDropDownShowTitles);
}

void TColumnEh::SetDropDownShowTitles(bool Value)
{
    StoreAssigned(FDropDownShowTitles, Value, cvDropDownShowTitles);
}

// ---- plain values

namespace {
// Stores Value when it differs; answers whether it did.
template <class T> bool StoreChanged(T& Field, const T& Value)
{
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}
} // namespace

void TColumnEh::SetButtonStyle(TColumnButtonStyleEh Value)
{
    if (StoreChanged(FButtonStyle, Value))
        Changed(false);
}

void TColumnEh::SetDropDownWidth(int Value)
{
    if (StoreChanged(FDropDownWidth, Value))
        Changed(false);
}

void TColumnEh::SetDisplayFormat(const QString& Value)
{
    if (StoreChanged(FDisplayFormat, Value))
        Changed(false);
}

void TColumnEh::SetEditMask(const QString& Value)
{
    if (StoreChanged(FEditMask, Value))
        Changed(false);
}

void TColumnEh::SetVisible(bool Value)
{
    // Passes true where the other setters pass false. In VCL collections that reports a change to
    // all items, and showing or hiding one column shifts its neighbours.
    if (StoreChanged(FVisible, Value))
        Changed(true);
}

void TColumnEh::SetAutoFitColWidth(bool Value)
{
    FAutoFitColWidth = Value;
    TCustomDBGridEh* grid = GetGrid();
    // In a running grid that fits its columns, the width restarts from FFitBaseWidth, the width
    // before fitting. While loading or designing, the width is left as it is.
    if (grid && grid->GetAutoFitColWidths() && !grid->GetComponentState().Contains(csLoading) &&
        !grid->GetComponentState().Contains(csDesigning))
        SetWidth(FFitBaseWidth);
    Changed(false);
}

void TColumnEh::SetNotInKeyListIndex(int Value)
{
    // Repainting is enough here, because the index does not affect the column's width or position.
    if (StoreChanged(FNotInKeyListIndex, Value))
        InvalidateGrid();
}

// Creates the list on first use, so the result is never null. The column owns it, and the pointer
// goes stale after SetPickList(nullptr) or ResetToDefaults.
TStrings* TColumnEh::GetPickList() const
{
    if (!FPickList)
        FPickList = std::make_unique<TStringList>();
    return FPickList.get();
}

// Null drops the list altogether instead of emptying it. Otherwise the strings are copied and
// Value stays the caller's.
void TColumnEh::SetPickList(TStrings* Value)
{
    if (!Value) {
        FPickList.reset();
        return;
    }
    GetPickList()->Assign(Value);
}

TStrings* TColumnEh::GetKeyList() const
{
    if (!FKeyList)
        FKeyList = std::make_unique<TStringList>();
    return FKeyList.get();
}

// Same rules as for the pick list, but the grid is also repainted.
void TColumnEh::SetKeyList(TStrings* Value)
{
    if (!Value)
        FKeyList.reset();
    else
        GetKeyList()->Assign(Value);
    InvalidateGrid();
}

// Setting the same list again is harmless to the registration: the link is taken off first and
// then registered once.
void TColumnEh::SetImageList(TCustomImageList* Value)
{
    // A list being freed has already let go of the link (its sender is gone by then), and it is
    // no image list any more: only a live sender is asked to unregister.
    if (TCustomImageList* sender = FImageChangeLink->GetSender())
        sender->UnRegisterChanges(FImageChangeLink.get());
    FImageList = Value;
    // Changes to the images arrive through the link at ImageListChanged. The notice of the list
    // being freed goes to the grid, because a collection item is no component and cannot receive
    // it.
    if (Value) {
        Value->RegisterChanges(FImageChangeLink.get());
        if (TCustomDBGridEh* grid = GetGrid())
            Value->FreeNotification(grid);
    }
    InvalidateGrid();
}

void TColumnEh::ImageListChanged(TObject* Sender)
{
    (void)Sender;
    InvalidateGrid();
}

// The menu is not owned. As with the image list, the grid is the one asked to be told when it is
// freed.
void TColumnEh::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    if (Value)
        if (TCustomDBGridEh* grid = GetGrid())
            Value->FreeNotification(grid);
}

void TColumnEh::SetOnGetCellParams(TGetColCellParamsEventEh Value)
{
    FOnGetCellParams = std::move(Value);
    InvalidateGrid();
}

void TColumnEh::SetEditButtons(TEditButtonsEh* Value)
{
    FEditButtons->Assign(Value);
}

void TColumnEh::SetDropDownSpecRow(TSpecRowEh* Value)
{
    FDropDownSpecRow->Assign(Value);
}

void TColumnEh::SetDropDownBox(TColumnDropDownBoxEh* Value)
{
    FDropDownBox->Assign(Value);
}

// Lets a part of the column that refers to a component have the grid notified when it is freed.
// Without a grid, or with a null component, nothing is registered.
void TColumnEh::RequestFreeNotification(TComponent* AComponent)
{
    TCustomDBGridEh* grid = GetGrid();
    if (AComponent && grid)
        AComponent->FreeNotification(grid);
}

void TColumnEh::SetMRUList(TMRUListEh* Value)
{
    FMRUList->Assign(Value);
}

// An open or already created drop-down grid is handed the row again, so it does not go on showing
// the former settings.
void TColumnEh::SpecRowChanged(TObject* Sender)
{
    (void)Sender;
    Changed(false);
    if (FDropDownGrid)
        FDropDownGrid->SetSpecRow(FDropDownSpecRow.get());
}

// The handler gets the address of Params and changes it in place. Fill it beforehand: without a
// handler it comes back untouched.
void TColumnEh::DoGetCellParams(bool EditMode, TColCellParamsEh& Params)
{
    if (FOnGetCellParams)
        FOnGetCellParams(this, EditMode, &Params);
}

// ---- resetting and copying

void TColumnEh::ResetToDefaults()
{
    // Clears flags and lists but leaves settings without a flag, such as the width limits,
    // visibility, tag and footers, as they are.
    FTitle->ResetToDefaults();
    // Read before the flags are cleared, because Changed needs to know further down whether the
    // column had a font of its own.
    const bool fontWasSet = IsAssigned(cvFont);
    FAssignedValues = TColumnEhValues();
    // Works only after the flags are cleared: with cvFont still set it would return without
    // copying the grid's font.
    SyncDefaultFont();
    FPickList.reset();
    FButtonStyle = cbsAuto;
    Changed(fontWasSet);
    FKeyList.reset();
}

// Makes this column a copy of another. Many settings are copied only if the source has them
// assigned, so the rest go on following this column's own field and grid, not the source's.
void TColumnEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TColumnEh>(Source);
    // For a source of another class the base class decides what happens, and this column is not
    // reset.
    if (!source)
        return TCollectionItem::Assign(Source);
    TCollection* columns = Collection();
    // Holds back the collection's updates while the setters below call Changed one after another.
    if (columns)
        columns->BeginUpdate();
    try {
        ResetToDefaults();
        // Must come before the settings below: for a default column, binding the field calls
        // ResetToDefaults and would wipe out whatever had already been copied.
        SetFieldName(source->FFieldName);
        if (source->IsAssigned(cvColor))
            SetColor(source->GetColor());
        if (source->IsAssigned(cvWidth))
            SetWidth(source->GetWidth());
        if (source->IsAssigned(cvFont))
            SetFont(source->GetFont());
        if (source->IsAssigned(cvImeMode))
            SetImeMode(source->GetImeMode());
        if (source->IsAssigned(cvImeName))
            SetImeName(source->GetImeName());
        if (source->IsAssigned(cvAlignment))
            SetAlignment(source->GetAlignment());
        if (source->IsAssigned(cvReadOnly))
            SetReadOnly(source->GetReadOnly());
        SetTitle(source->GetTitle());
        SetSTFilter(source->GetSTFilter());
        SetDropDownRows(source->FDropDownRows);
        SetButtonStyle(source->FButtonStyle);
        // The raw pointer is passed on purpose. Null drops the list here, whereas GetPickList
        // would create an empty list in the source. The key list below is handled the same way.
        SetPickList(source->FPickList.get());
        SetPopupMenu(source->FPopupMenu);
        // Comes after SetFieldName, which computes a base width of its own, and before
        // SetAutoFitColWidth, which may apply this one.
        FFitBaseWidth = source->FFitBaseWidth;
        SetAutoFitColWidth(source->FAutoFitColWidth);
        if (source->IsAssigned(cvWordWrap))
            SetWordWrap(source->GetWordWrap());
        // The effective value is passed, assigned or not, so a default taken from the source's
        // grid can end up as this column's own value.
        SetEndEllipsis(source->GetEndEllipsis());
        SetDropDownWidth(source->FDropDownWidth);
        if (source->IsAssigned(cvLookupDisplayFields))
            SetLookupDisplayFields(source->GetLookupDisplayFields());
        SetAutoDropDown(source->GetAutoDropDown());
        SetAlwaysShowEditButton(source->GetAlwaysShowEditButton());
        SetWordWrap(source->GetWordWrap());
        SetFooter(source->GetFooter());
        SetKeyList(source->FKeyList.get());
        if (source->IsAssigned(cvCheckboxes))
            SetCheckboxes(source->GetCheckboxes());
        FIncrement = source->FIncrement;
        SetToolTips(source->GetToolTips());
        SetFooters(source->GetFooters());
        FTag = source->FTag;
        SetVisible(source->FVisible);
        SetImageList(source->FImageList);
        SetNotInKeyListIndex(source->FNotInKeyListIndex);
        SetMinWidth(source->FMinWidth);
        SetMaxWidth(source->FMaxWidth);
        SetDblClickNextVal(source->GetDblClickNextVal());
        SetDropDownSizing(source->GetDropDownSizing());
        SetDropDownShowTitles(source->GetDropDownShowTitles());
        SetOnGetCellParams(source->FOnGetCellParams);
        FOnNotInList = source->FOnNotInList;
        FOnUpdateData = source->FOnUpdateData;
        FOnEditButtonClick = source->FOnEditButtonClick;
        FOnEditButtonDown = source->FOnEditButtonDown;
        SetEditButtons(source->GetEditButtons());
        SetDropDownBox(source->GetDropDownBox());
        SetMRUList(source->GetMRUList());
        SetDisplayFormat(source->FDisplayFormat);
        SetEditMask(source->FEditMask);
    } catch (...) {
        // EndUpdate has to match BeginUpdate on this path too, or the collection would stay
        // locked. What was copied before the exception is not undone.
        if (columns)
            columns->EndUpdate();
        throw;
    }
    if (columns)
        columns->EndUpdate();
}

// ---- streaming

bool TColumnEh::IsAlignmentStored() const
{
    // The comparison uses the default at the time of saving. An assigned value that equals it is
    // left out, and after loading the getter gives the same value as long as the default is the
    // same.
    return IsAssigned(cvAlignment) && FAlignment != DefaultAlignment();
}

bool TColumnEh::IsColorStored() const
{
    return IsAssigned(cvColor) && FColor != DefaultColor();
}

// The flag alone decides: a font of the column's own is written even if it looks the same as the
// grid's.
bool TColumnEh::IsFontStored() const
{
    return IsAssigned(cvFont);
}

bool TColumnEh::IsReadOnlyStored() const
{
    return IsAssigned(cvReadOnly) && FReadOnly != DefaultReadOnly();
}

// DefaultWidth is worked out anew from the field, the fonts and the title. An assigned 74 is
// written when the default is 94 and left out when it is 74.
bool TColumnEh::IsWidthStored() const
{
    return IsAssigned(cvWidth) && FWidth != DefaultWidth();
}

bool TColumnEh::IsWordWrapStored() const
{
    return IsAssigned(cvWordWrap) && FWordWrap != DefaultWordWrap();
}

bool TColumnEh::IsImeModeStored() const
{
    TCustomDBGridEh* grid = GetGrid();
    // Without a grid there is nothing to compare with, so an assigned mode is written.
    return IsAssigned(cvImeMode) && (!grid || FImeMode != grid->GetImeMode());
}

bool TColumnEh::IsImeNameStored() const
{
    TCustomDBGridEh* grid = GetGrid();
    return IsAssigned(cvImeName) && (!grid || FImeName != grid->GetImeName());
}

bool TColumnEh::IsLookupDisplayFieldsStored() const
{
    return IsAssigned(cvLookupDisplayFields) &&
           FLookupDisplayFields != DefaultLookupDisplayFields();
}

// No comparison with the default, so an assigned false on a column without a Boolean field is
// written as well.
bool TColumnEh::IsCheckboxesStored() const
{
    return IsAssigned(cvCheckboxes);
}

bool TColumnEh::IsAlwaysShowEditButtonStored() const
{
    return IsAssigned(cvAlwaysShowEditButton) &&
           FAlwaysShowEditButton != GridDefault(this, &TColumnDefValuesEh::GetAlwaysShowEditButton);
}

bool TColumnEh::IsEndEllipsisStored() const
{
    return IsAssigned(cvEndEllipsis) &&
           FEndEllipsis != GridDefault(this, &TColumnDefValuesEh::GetEndEllipsis);
}

bool TColumnEh::IsAutoDropDownStored() const
{
    return IsAssigned(cvAutoDropDown) &&
           FAutoDropDown != GridDefault(this, &TColumnDefValuesEh::GetAutoDropDown);
}

bool TColumnEh::IsDblClickNextValStored() const
{
    return IsAssigned(cvDblClickNextVal) &&
           FDblClickNextVal != GridDefault(this, &TColumnDefValuesEh::GetDblClickNextVal);
}

bool TColumnEh::IsToolTipsStored() const
{
    return IsAssigned(cvToolTips) &&
           FToolTips != GridDefault(this, &TColumnDefValuesEh::GetToolTips);
}

bool TColumnEh::IsDropDownSizingStored() const
{
    return IsAssigned(cvDropDownSizing) &&
           FDropDownSizing != GridDefault(this, &TColumnDefValuesEh::GetDropDownSizing);
}

bool TColumnEh::IsDropDownShowTitlesStored() const
{
    return IsAssigned(cvDropDownShowTitles) &&
           FDropDownShowTitles != GridDefault(this, &TColumnDefValuesEh::GetDropDownShowTitles);
}

// Properties that are stored only when set and different from their defaults.
#define LT_FLAGGED_PROPERTY(Name)                                                                  \
    LT_PROPERTY(Name, Get##Name, Set##Name)                                                        \
    LT_STORED(&Self::Is##Name##Stored)

// A flagged entry needs three members built from its name, as Width needs GetWidth, SetWidth and
// IsWidthStored. For entries with a default, Delphi-style streaming leaves out a value equal to
// it, so a new column has to start with that same value, 7 for DropDownRows, or it would load
// differently from how it was saved.
LT_BEGIN_CLASS(TDBGridColumnEh, TColumnEh)
    LT_FLAGGED_PROPERTY(Alignment)
    LT_FLAGGED_PROPERTY(AlwaysShowEditButton)
    LT_FLAGGED_PROPERTY(AutoDropDown)
    LT_PROPERTY_DEFAULT(AutoFitColWidth, GetAutoFitColWidth, SetAutoFitColWidth, true)
    LT_PROPERTY_DEFAULT(ButtonStyle, GetButtonStyle, SetButtonStyle, cbsAuto)
    LT_FLAGGED_PROPERTY(Checkboxes)
    LT_FLAGGED_PROPERTY(Color)
    LT_TYPE(ColorTypeInfo())
    LT_FLAGGED_PROPERTY(DblClickNextVal)
    LT_PROPERTY_DEFAULT(DisplayFormat, GetDisplayFormat, SetDisplayFormat, QString())
    LT_PROPERTY(DropDownBox, GetDropDownBox, SetDropDownBox)
    LT_PROPERTY_DEFAULT(DropDownRows, GetDropDownRows, SetDropDownRows, 7)
    LT_FLAGGED_PROPERTY(DropDownShowTitles)
    LT_FLAGGED_PROPERTY(DropDownSizing)
    LT_PROPERTY(DropDownSpecRow, GetDropDownSpecRow, SetDropDownSpecRow)
    LT_PROPERTY_DEFAULT(DropDownWidth, GetDropDownWidth, SetDropDownWidth, 0)
    LT_PROPERTY(EditButtons, GetEditButtons, SetEditButtons)
    LT_PROPERTY_DEFAULT(EditMask, GetEditMask, SetEditMask, QString())
    LT_FLAGGED_PROPERTY(EndEllipsis)
    LT_PROPERTY_DEFAULT(FieldName, GetFieldName, SetFieldName, QString())
    LT_FLAGGED_PROPERTY(Font)
    LT_PROPERTY(Footer, GetFooter, SetFooter)
    LT_PROPERTY(Footers, GetFooters, SetFooters)
    LT_PROPERTY(ImageList, GetImageList, SetImageList)
    LT_FLAGGED_PROPERTY(ImeMode)
    LT_FLAGGED_PROPERTY(ImeName)
    LT_PROPERTY_DEFAULT(Increment, GetIncrement, SetIncrement, 1.0)
    LT_PROPERTY(KeyList, GetKeyList, SetKeyList)
    LT_STORED(&Self::IsKeyListStored)
    LT_FLAGGED_PROPERTY(LookupDisplayFields)
    LT_PROPERTY_DEFAULT(MaxWidth, GetMaxWidth, SetMaxWidth, 0)
    LT_PROPERTY_DEFAULT(MinWidth, GetMinWidth, SetMinWidth, 0)
    LT_PROPERTY(MRUList, GetMRUList, SetMRUList)
    LT_PROPERTY_DEFAULT(NotInKeyListIndex, GetNotInKeyListIndex, SetNotInKeyListIndex, -1)
    LT_PROPERTY(PickList, GetPickList, SetPickList)
    LT_STORED(&Self::IsPickListStored)
    LT_PROPERTY(PopupMenu, GetPopupMenu, SetPopupMenu)
    LT_FLAGGED_PROPERTY(ReadOnly)
    LT_PROPERTY(STFilter, GetSTFilter, SetSTFilter)
    LT_PROPERTY_DEFAULT(Tag, GetTag, SetTag, 0)
    LT_PROPERTY(Title, GetTitle, SetTitle)
    LT_FLAGGED_PROPERTY(ToolTips)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
    LT_FLAGGED_PROPERTY(Width)
    LT_FLAGGED_PROPERTY(WordWrap)
    LT_PROPERTY(OnDropDownBoxCheckButton, GetOnDropDownBoxCheckButton, SetOnDropDownBoxCheckButton)
    LT_PROPERTY(OnDropDownBoxDrawColumnCell, GetOnDropDownBoxDrawColumnCell,
                SetOnDropDownBoxDrawColumnCell)
    LT_PROPERTY(OnDropDownBoxGetCellParams, GetOnDropDownBoxGetCellParams,
                SetOnDropDownBoxGetCellParams)
    LT_PROPERTY(OnDropDownBoxSortMarkingChanged, GetOnDropDownBoxSortMarkingChanged,
                SetOnDropDownBoxSortMarkingChanged)
    LT_PROPERTY(OnDropDownBoxTitleBtnClick, GetOnDropDownBoxTitleBtnClick,
                SetOnDropDownBoxTitleBtnClick)
    LT_EVENT(OnEditButtonClick)
    LT_EVENT(OnEditButtonDown)
    LT_PROPERTY(OnGetCellParams, GetOnGetCellParams, SetOnGetCellParams)
    LT_EVENT(OnNotInList)
    LT_EVENT(OnUpdateData)
LT_END_CLASS
