/*
 * Turns an item's settings and its view's layout into what one entry shows, how large it is and
 * what the mouse does to it. MeasureSize adds up the caption first and then the parts of a button
 * or of a menu line, with the helpers that decide on caption and image. A click takes two steps:
 * MousePressed records it in the view (button held, drop-down open) and in the menu loop, and
 * MouseReleased reads that record to choose the item, end the loop or do nothing. Chosen items are
 * handed to the loop and are not clicked here.
 */
#include "toolbars/tb_item_viewer.h"

#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"
#include "platform/rtl/math_utils.h"
#include "platform/winapi/gdi.h"
#include "platform/winapi/handles.h"
#include "platform/winapi/system_colors.h"
#include "toolbars/tb_common.h"
#include "toolbars/tb_menu_loop_state.h"
#include "toolbars/tb_skin.h"
#include "toolbars/tb_view.h"

LT_DEFINE_CLASS(TTBItemViewer, TObject)

std::unique_ptr<TTBItemViewer> TTBCustomItem::CreateViewer(TTBView* View)
{
    return std::make_unique<TTBItemViewer>(View, this);
}

// Both pointers are borrowed: the destructor frees neither the view nor the item, so both must
// outlive the viewer's use of them.
TTBItemViewer::TTBItemViewer(TTBView* AView, TTBCustomItem* AItem) : FItem(AItem), FView(AView) {}

TTBItemViewer::~TTBItemViewer() = default;

// ---- the look --------------------------------------------------------------------------------

namespace {

// The view's own skin wins if its type fits, then the global one. A view skin of the wrong type
// does not end the search. With neither fitting the result is nullptr, which callers take as the
// classic look.
TTBBaseSkin* LookSkinOfType(TTBBaseSkin* ViewSkin, bool (*Fits)(TTBSkins))
{
    if (ViewSkin && Fits(ViewSkin->GetSkinType()))
        return ViewSkin;
    if (Fits(TBSkin()->GetSkinType()))
        return TBSkin();
    return nullptr;
}

} // namespace

TTBBaseSkin* TTBItemViewer::MeasureSkin() const
{
    return LookSkinOfType(FView->Skin(), [](TTBSkins Type) { return Type == tbsOfficeXP; });
}

TTBBaseSkin* TTBItemViewer::PaintSkin() const
{
    return LookSkinOfType(FView->Skin(), [](TTBSkins Type) { return Type != tbsDisabled; });
}

// ---- what the entry shows --------------------------------------------------------------------

bool TTBItemViewer::ToolbarStyle() const
{
    return FView->IsToolbar() || FItem->EffectiveOptions().Contains(tboToolbarStyle);
}

bool TTBItemViewer::ToolbarSized() const
{
    return FView->IsToolbar() || FItem->EffectiveOptions().Contains(tboToolbarSize);
}

bool TTBItemViewer::HasDrawableImage() const
{
    // A negative index means no image, so the image lists are not even searched. An index past the
    // end counts as none too: with 10 images, index 10 fails.
    const int index = FItem->GetImageIndex();
    const TCustomImageList* images = index >= 0 ? ImageListFor() : nullptr;
    return images && index < images->GetCount();
}

bool TTBItemViewer::CaptionShown() const
{
    // Off a toolbar a caption with text is shown whatever the display mode says.
    if (!CaptionForDisplay().isEmpty() && !ToolbarSized())
        return true;
    const TTBItemDisplayMode mode = FItem->GetDisplayMode();
    // Without a drawable image the caption is the fallback, even when it is empty. With one, a
    // toolbar entry in default mode shows the image alone, unless the item puts its image above
    // the caption.
    if (!HasDrawableImage() || mode == nbdmTextOnly || mode == nbdmImageAndText)
        return true;
    return FItem->EffectiveOptions().Contains(tboImageAboveCaption);
}

bool TTBItemViewer::ImageShown() const
{
    if (!HasDrawableImage())
        return false;
    switch (FItem->GetDisplayMode()) {
    case nbdmDefault:
    case nbdmImageAndText:
        return true;
    case nbdmTextOnlyInMenus:
        // The same item can show its image on a toolbar and lose it in a menu, so the answer
        // depends on the view as well as the item.
        return ToolbarStyle();
    case nbdmTextOnly:
        break;
    }
    return false;
}

TCustomImageList* TTBItemViewer::ImageListFor() const
{
    if (FItem->GetImages())
        return FItem->GetImages();
    // Starts with the entry's own view and climbs to the parents, so the nearest list wins. Within
    // one view the current parent item is asked before the parent item.
    for (const TTBView* view = FView; view; view = view->ParentView()) {
        if (view->CurrentParentItem() && view->CurrentParentItem()->GetSubMenuImages())
            return view->CurrentParentItem()->GetSubMenuImages();
        if (view->ParentItem() && view->ParentItem()->GetSubMenuImages())
            return view->ParentItem()->GetSubMenuImages();
    }
    return nullptr;
}

QString TTBItemViewer::CaptionForDisplay() const
{
    const QString caption = FItem->GetCaption();
    // Without a tab indexOf gives -1, and left(-1) returns the whole string. "Open\tCtrl+O"
    // becomes "Open".
    return caption.left(caption.indexOf(QLatin1Char('\t')));
}

bool TTBItemViewer::HitsButtonPart(int X, int) const
{
    // Without a split the entry is all button or all submenu opener, so X matters only for a
    // drop-down combo. A toolbar-style combo 40 wide has its button part at X 0 to 28 and the
    // arrow from 29.
    if (!FItem->GetDropdownCombo())
        return (FItem->ItemStyle() & ikHasSubmenu) == 0;
    const int arrowWidth = ToolbarStyle() ? TBSplitArrowWidth : GetSystemMetrics(SM_CXMENUCHECK);
    return X < FBoundsRect.Width() - arrowWidth;
}

TPoint TTBItemViewer::ViewerPoint(TPoint ScreenPoint) const
{
    ScreenToClient(FView->Window()->Handle(), &ScreenPoint);
    return {ScreenPoint.x - FBoundsRect.left, ScreenPoint.y - FBoundsRect.top};
}

int TTBItemViewer::MenuImageColumnWidth(int Height) const
{
    const TCustomImageList* images = ImageListFor();
    if (!images)
        return Height;
    return MulDiv(images->GetWidth() + 3, Height, images->GetHeight() + 3);
}

// ---- measuring -------------------------------------------------------------------------------

void TTBItemViewer::MeasureSize(TCanvas* Canvas, int& AWidth, int& AHeight)
{
    const bool officeXP = MeasureSkin() != nullptr;
    const bool toolbarStyle = ToolbarStyle();
    const bool imageAbove = FItem->EffectiveOptions().Contains(tboImageAboveCaption);
    const bool turned = FView->Orientation() == tbvoVertical && !imageAbove;
    // The font must be selected into the DC before the handle is used, since the text metrics
    // below are read from it.
    Canvas->RequiredState({csHandleValid, csFontValid});
    HDC dc = Canvas->GetHandle();
    AWidth = AHeight = 0;
    if (toolbarStyle) {
        AWidth = 6;
        AHeight = officeXP && FView->IsMenuBar() ? 4 : 6;
    }
    // A menu line always measures its caption, shown or not, because its height starts from the
    // text height. This must run before the parts are added: they take maxima over the size so
    // far.
    if (!toolbarStyle || CaptionShown())
        MeasureCaptionInto(dc, turned, toolbarStyle, officeXP, AWidth, AHeight);
    if (toolbarStyle)
        AddToolbarParts(turned || imageAbove, AWidth, AHeight);
    else
        AddMenuLineParts(dc, officeXP, AWidth, AHeight);
}

void TTBItemViewer::MeasureCaptionInto(HDC DC, bool Turned, bool ToolbarShape, bool OfficeXP,
                                       int& AWidth, int& AHeight) const
{
    const QString text = CaptionForDisplay();
    if (!Turned) {
        TEXTMETRIC metrics;
        GetTextMetrics(DC, &metrics);
        AHeight += metrics.tmHeight;
        AWidth += MeasureCaption(DC, text, true);
        if (ToolbarShape)
            AWidth += 6;
        if (OfficeXP)
            AHeight += 3;
        return;
    }
    // Turned text swaps the axes: the font's height goes to the width and the caption's length to
    // the height.
    HFONT turnedFont = CreateVerticalFont(DC);
    HGDIOBJ previous = SelectObject(DC, turnedFont);
    TEXTMETRIC metrics;
    GetTextMetrics(DC, &metrics);
    AWidth += metrics.tmHeight;
    AHeight += MeasureCaption(DC, text, true);
    // The old font goes back first, because a GDI object must not be deleted while it is selected
    // in a DC.
    SelectObject(DC, previous);
    DeleteObject(turnedFont);
    if (ToolbarShape)
        AHeight += 6;
}

void TTBItemViewer::AddToolbarParts(bool ImageAbove, int& AWidth, int& AHeight) const
{
    // A button with neither caption nor image is as large as an empty toolbar, not a sliver.
    if (CaptionForDisplay().isEmpty() && !ImageShown()) {
        AWidth = std::max(AWidth, TBEmptyViewWidth);
        AHeight = std::max(AHeight, TBEmptyViewHeight);
    }
    if (ImageShown()) {
        const TCustomImageList* images = ImageListFor();
        // True for turned text as well as for an image above the caption: both stack the parts
        // from top to bottom. Otherwise a 16x16 image adds 17 to the width and asks for a height
        // of at least 22.
        if (ImageAbove) {
            AHeight += images->GetHeight();
            AWidth = std::max(AWidth, images->GetWidth() + 7);
        } else {
            AWidth += images->GetWidth() + 1;
            AHeight = std::max(AHeight, images->GetHeight() + 6);
        }
    }
    if ((FItem->ItemStyle() & ikHasSubmenu) == 0)
        return;
    if (FItem->GetDropdownCombo())
        AWidth += TBSplitArrowWidth;
    else if (FItem->EffectiveOptions().Contains(tboDropdownArrow))
        (FView->Orientation() == tbvoVertical ? AHeight : AWidth) += TBDropdownArrowWidth;
}

void TTBItemViewer::AddMenuLineParts(HDC DC, bool OfficeXP, int& AWidth, int& AHeight) const
{
    TEXTMETRIC metrics;
    GetTextMetrics(DC, &metrics);
    AHeight += metrics.tmExternalLeading + 4 + (OfficeXP ? 2 : 0);
    // The height must be final before the widths below, which are derived from it. Text 13 high
    // without external leading gives 17 in the classic look; 16-pixel images raise that to 19, so
    // the image column takes 19 + 6 and the space at the right end another 19.
    if (const TCustomImageList* images = ImageListFor())
        AHeight = std::max(AHeight, images->GetHeight() + 3);
    AWidth += MenuImageColumnWidth(AHeight) + 6;
    const QString shortcut = FItem->ShortCutText();
    if (!shortcut.isEmpty())
        AWidth += MeasureCaption(DC, shortcut, false) + AHeight - 6;
    AWidth += AHeight;
}

// ---- selection and the mouse -----------------------------------------------------------------

void TTBItemViewer::SelectionEntered()
{
    if (FItem->FOnSelect)
        FItem->FOnSelect(FItem, this, true);
}

void TTBItemViewer::SelectionLeft()
{
    if (FItem->FOnSelect)
        FItem->FOnSelect(FItem, this, false);
}

void TTBItemViewer::CaptureLost()
{
    FView->RepaintViewer(this);
}

void TTBItemViewer::MousePressed(TShiftState Shift, int X, int Y, TTBMenuLoop& Loop)
{
    if (!FItem->GetEnabled()) {
        // Pressing a disabled button ends the loop if this view runs it; a disabled menu line
        // leaves the menu open.
        if ((FView->State() & tbvsLoopRunning) && ToolbarStyle())
            Loop.Done = true;
        return;
    }
    TTBView* toolbarView = FView->NearestToolbarView();
    // A menu line ignores the press here and acts on release. A button forgets an earlier
    // drop-down, closes open popups and is held until the release.
    if (HitsButtonPart(X, Y)) {
        if (!ToolbarStyle())
            return;
        if (toolbarView == FView)
            toolbarView->ExcludeViewState(tbvsDropDown);
        FView->ClosePopups();
        FView->SetButtonHeld(true);
        FView->RepaintViewer(this);
        return;
    }
    if (!FView->OpenSelectedPopup(false))
        return;
    if (toolbarView) {
        // Tested before the flag is set below: the first press finds it clear, a second one finds
        // it set and marks PressedAgain, so that the release can end the loop.
        if (toolbarView == FView && (toolbarView->State() & tbvsDropDown))
            Loop.PressedAgain = true;
        toolbarView->IncludeViewState(tbvsDropDown);
    }
    if (Shift.Contains(ssDouble) && !FItem->GetDropdownCombo())
        ChooseDefaultOfOpenPopup(Loop);
}

void TTBItemViewer::ChooseDefaultOfOpenPopup(TTBMenuLoop& Loop)
{
    TTBView* popup = FView->OpenView();
    if (!popup)
        return;
    // The first entry that is shown, selectable, enabled, visible and marked as default is chosen.
    // If there is none, the popup simply stays open.
    for (int i = 0; i < popup->ViewerCount(); ++i) {
        TTBItemViewer* viewer = popup->Viewers(i);
        TTBCustomItem* item = viewer->Item();
        if (viewer->Shown() && (item->ItemStyle() & ikSelectable) && item->GetEnabled() &&
            item->GetVisible() && item->EffectiveOptions().Contains(tboDefault)) {
            popup->MarkUsed(viewer);
            Loop.ChooseItem(item, popup != Loop.View || Loop.View->IsPopup());
            return;
        }
    }
}

void TTBItemViewer::MouseReleased(int X, int Y, TTBMenuLoop& Loop)
{
    // Read before it is cleared, because the decision at the end still needs it.
    const bool wasHeld = FView->ButtonHeld();
    FView->SetButtonHeld(false);
    const bool ownToolbar = (FView->State() & tbvsLoopRunning) && FView->IsToolbarView();
    const bool clickable = FView->MouseOverSelected() && FView->Selected() == this &&
                           FItem->GetEnabled() && (FItem->ItemStyle() & ikWrapsControl) == 0;
    if (!clickable) {
        // Done is only ever added to here, so an end requested earlier is kept.
        Loop.Done = Loop.Done || ownToolbar;
        return;
    }
    if (!HitsButtonPart(X, Y)) {
        Loop.Done = Loop.Done || (ownToolbar && Loop.PressedAgain);
        return;
    }
    // A button needs a press that began on a button of this view. A menu line does not, so the
    // mouse can be pressed elsewhere, dragged to the line and released there.
    if (ToolbarStyle() && !wasHeld)
        return;
    FView->MarkUsed(this);
    Loop.ChooseItem(FItem, !ownToolbar);
}
