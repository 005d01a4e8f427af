/*
 * Holds the settings of an edit's button and reports their changes. A button either belongs to a
 * collection or is made for one edit control, and its setters end in NotifyChanged, which calls
 * the button's own OnChanged or else tells the collection. The collection passes changes on
 * through its own OnChanged. The descendants differ only in their starting shortcut and
 * visibility.
 */
#include "editors/edit_button.h"

#include "editors/edit_button_control.h"
#include "platform/forms/control.h"
#include "platform/forms/menus.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/type_registry.h"

#include <algorithm>

namespace {

// Serves both the constructors and the published ShortCut defaults. The two must agree: a property
// equal to its declared default is not saved, and loading relies on the constructor to set it.
constexpr TShortCut AltDown = scAlt | VK_DOWN;

} // namespace

// ---- TEditButtonEh ------------------------------------------------------------------------------

LT_BEGIN_CLASS(TEditButtonEh, TCollectionItem)
    LT_PROPERTY(DropdownMenu, GetDropdownMenu, SetDropdownMenu)
    LT_PROPERTY(Glyph, GetGlyph, SetGlyph)
    LT_PROPERTY(Hint, GetHint, SetHint)
    LT_PROPERTY_DEFAULT(NumGlyphs, GetNumGlyphs, SetNumGlyphs, 1)
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, scNone)
    LT_PROPERTY_DEFAULT(Style, GetStyle, SetStyle, ebsDropDownEh)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, false)
    LT_PROPERTY_DEFAULT(Width, GetWidth, SetWidth, 0)
    LT_EVENT(OnClick)
    LT_EVENT(OnDown)
LT_END_CLASS

TEditButtonEh::TEditButtonEh(TCollection* Collection)
    : TCollectionItem(Collection), FGlyph(std::make_unique<TBitmap>())
{
    InitDefaults(false, scNone);
}

TEditButtonEh::TEditButtonEh(TWinControl* EditControl)
    : TCollectionItem(nullptr), FEditControl(EditControl), FGlyph(std::make_unique<TBitmap>())
{
    InitDefaults(false, scNone);
}

TEditButtonEh::~TEditButtonEh() = default;

// Runs again in the descendants' constructors, after the base one has set its own defaults. The
// fields are set directly, not through the setters, so that no change is reported from a button
// still being built.
void TEditButtonEh::InitDefaults(bool Visible, TShortCut ShortCut)
{
    TCollection* collection = Collection();
    if (collection)
        collection->BeginUpdate();
    FVisible = Visible;
    FShortCut = ShortCut;
    // Catches changes made to the bitmap itself, which do not pass through SetGlyph. The lambda
    // holds this button, which owns the bitmap.
    FGlyph->FOnChange = [this](TObject*) { NotifyChanged(); };
    if (collection)
        collection->EndUpdate();
}

void TEditButtonEh::NotifyChanged()
{
    // A handler on the button replaces the report to the collection; the two are not both called.
    if (OnChanged)
        OnChanged(this);
    else
        Changed(false);
}

void TEditButtonEh::SetGlyph(TBitmap* Value)
{
    // The contents are copied into the bitmap the button already owns, so the change handler set
    // in InitDefaults stays attached.
    FGlyph->Assign(Value);
    NotifyChanged();
}

void TEditButtonEh::SetHint(const QString& Value)
{
    if (Value == FHint)
        return;
    FHint = Value;
    NotifyChanged();
}

void TEditButtonEh::SetNumGlyphs(int Value)
{
    // Limited before the comparison: 9 becomes 4, and nothing is reported when 4 is already set.
    Value = std::clamp(Value, 1, 4);
    if (Value == FNumGlyphs)
        return;
    FNumGlyphs = Value;
    NotifyChanged();
}

void TEditButtonEh::SetStyle(TEditButtonStyleEh Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    NotifyChanged();
}

void TEditButtonEh::SetVisible(bool Value)
{
    if (Value == FVisible)
        return;
    FVisible = Value;
    NotifyChanged();
}

void TEditButtonEh::SetWidth(int Value)
{
    if (Value == FWidth)
        return;
    FWidth = Value;
    NotifyChanged();
}

void TEditButtonEh::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TEditButtonEh>(Source);
    // A source of another class is left to the base class.
    if (!source)
        return TCollectionItem::Assign(Source);
    SetDropdownMenu(source->FDropdownMenu);
    SetGlyph(source->FGlyph.get());
    SetHint(source->FHint);
    SetNumGlyphs(source->FNumGlyphs);
    SetShortCut(source->FShortCut);
    SetStyle(source->FStyle);
    SetVisible(source->FVisible);
    SetWidth(source->FWidth);
    // The events are copied directly, without a change report, since they do not affect how the
    // button looks.
    FOnClick = source->FOnClick;
    FOnDown = source->FOnDown;
}

TEditButtonControlEh* TEditButtonEh::CreateEditButtonControl()
{
    // The edit control is given as the constructor's argument and as the parent, so FEditControl
    // must be set before this is called. The new control is not kept here; the caller gets the
    // pointer.
    auto* control = new TEditButtonControlEh(FEditControl);
    control->SetParent(FEditControl);
    control->SetBounds(0, 0, 10, 17);
    control->SetTransparent(false);
    // This is a copy of the style set, so the added flag counts only once SetControlStyle writes
    // it back.
    auto style = control->ControlStyle();
    style.Include(csReplicatable);
    control->SetControlStyle(style);
    control->SetVisible(true);
    return control;
}

// ---- descendants --------------------------------------------------------------------------------

LT_BEGIN_CLASS(TDropDownEditButtonEh, TEditButtonEh)
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, AltDown)
LT_END_CLASS

TDropDownEditButtonEh::TDropDownEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection)
{
    InitDefaults(false, AltDown);
}

TDropDownEditButtonEh::TDropDownEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl)
{
    InitDefaults(false, AltDown);
}

LT_BEGIN_CLASS(TVisibleEditButtonEh, TEditButtonEh)
    LT_PROPERTY_DEFAULT(ShortCut, GetShortCut, SetShortCut, AltDown)
    LT_PROPERTY_DEFAULT(Visible, GetVisible, SetVisible, true)
LT_END_CLASS

TVisibleEditButtonEh::TVisibleEditButtonEh(TCollection* Collection) : TEditButtonEh(Collection)
{
    InitDefaults(true, AltDown);
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TWinControl* EditControl) : TEditButtonEh(EditControl)
{
    // Visible starts as true here, matching the default published for this class; a hidden button
    // is therefore the case that gets saved.
    InitDefaults(true, AltDown);
}

// ---- TEditButtonsEh -----------------------------------------------------------------------------

LT_BEGIN_CLASS(TEditButtonsEh, TCollection)
LT_END_CLASS

TEditButtonsEh::TEditButtonsEh(TPersistent* Owner, const TClass* ItemClass,
                               TCollectionItemFactory Factory)
    : TCollection(Owner, ItemClass, std::move(Factory))
{
}

void TEditButtonsEh::Update(TCollectionItem* Item)
{
    TCollection::Update(Item);
    // The base class handles the update first, so the handler runs after it.
    if (OnChanged)
        OnChanged(Item);
}
