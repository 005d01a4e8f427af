// Where a view's viewers go: which show, their sizes, the chevron, rows and wrapping.
#include "platform/forms/canvas.h"
#include "platform/forms/win_control.h"
#include "platform/winapi/window_dc.h"
#include "toolbars/tb_control_item.h"
#include "toolbars/tb_item_viewer.h"
#include "toolbars/tb_view.h"

#include <algorithm>
#include <utility>

// What the layout works out for one viewer before it commits it.
struct TTBView::TPlace {
    TRect Rect;
    int Width = 0;
    int Height = 0;
    bool Show = false;
    // Set only when the chevron pushed the entry out, not when it is hidden for its own reasons;
    // the chevron's popup picks its entries by the committed flag.
    bool OffEdge = false;
    bool ToolbarSized = false;
};

// One layout calculation over a view. It works on FPlaces, whose indexes match the view's viewers,
// and each step relies on those before it: choose, measure, hide behind the chevron, place in
// rows, mirror, then add the chevron. Without FCommit the view's viewers, controls and chevron
// state stay untouched, so the same code can work out what size a view would need.
class TTBView::TLayoutPass {
public:
    TLayoutPass(TTBView& View, bool Commit, TTBViewOrientation Orientation)
        : FView(View), FCommit(Commit), FVertical(Orientation == tbvoVertical),
          FOrientation(Orientation), FPlaces(View.ViewerCount())
    {
    }

    bool Run(int WrapLength, int AvailableLength, int ChevronSize, int& RowCount,
             TPoint& BoundsSize, TPoint& TotalSize);

private:
    void ChooseShown();
    bool ShowsByItself(TTBItemViewer* Viewer) const;
    bool ShowsInChevronPopup(int Index, TTBItemViewer* Viewer) const;
    void Measure(TPoint& TotalSize);
    void MeasureViewer(int Index, TCanvas& Canvas);
    void HideBehindChevron(int& AvailableLength, int ChevronSize, int Length);
    int NextToHide() const;
    void Place(int WrapLength, int& RowCount, TPoint& BoundsSize);
    void FinishRow(int First, int End, bool Final, int WrapLength, TPoint RowSize,
                   TPoint& BoundsSize);
    void Mirror(const TPoint& BoundsSize);
    void PlaceControls();
    void PlaceChevron(int AvailableLength, int ChevronSize, const TPoint& BoundsSize);
    bool CommitPlaces();
    // Extent along the direction in which places are hidden and wrapped, so those steps need no
    // separate vertical version.
    int MainSize(const TPlace& Place) const { return FVertical ? Place.Height : Place.Width; }
    int ShownCount() const;

    TTBView& FView;
    const bool FCommit;
    const bool FVertical;
    const TTBViewOrientation FOrientation;
    std::vector<TPlace> FPlaces;
    bool FChevronUsed = false;
    // Controls do not count, since the chevron's popup leaves them out; with only controls hidden,
    // the chevron shows but is disabled.
    bool FRealEntryHidden = false;
    bool FWrapped = false;
};

// Returns whether a commit changed a viewer's rectangle or visibility, so a mere measurement
// returns false. BoundsSize only grows from the value passed in, so it must be zero on entry to
// give the plain size; RowCount and TotalSize are set afresh.
bool TTBView::CalculatePositions(bool Commit, TTBViewOrientation AOrientation, int AWrapLength,
                                 int AAvailableLength, int AChevronSize, int& RowCount,
                                 TPoint& BoundsSize, TPoint& TotalSize)
{
    // The viewers measure in the orientation asked for; the view's own comes back afterwards,
    // also when measuring fails.
    struct TOrientationRestorer {
        TTBView& View;
        TTBViewOrientation Saved;
        ~TOrientationRestorer() { View.FOrientation = Saved; }
    } restorer{*this, std::exchange(FOrientation, AOrientation)};
    TLayoutPass pass(*this, Commit, AOrientation);
    return pass.Run(AWrapLength, AAvailableLength, AChevronSize, RowCount, BoundsSize, TotalSize);
}

bool TTBView::TLayoutPass::Run(int WrapLength, int AvailableLength, int ChevronSize, int& RowCount,
                               TPoint& BoundsSize, TPoint& TotalSize)
{
    RowCount = 1;
    ChooseShown();
    Measure(TotalSize);
    // The length includes entries about to be hidden, so TotalSize still tells how long the view
    // would be with nothing behind the chevron. The thickness taken below counts only the entries
    // left showing.
    HideBehindChevron(AvailableLength, ChevronSize, FVertical ? TotalSize.y : TotalSize.x);
    for (const TPlace& place : FPlaces)
        if (place.Show)
            (FVertical ? TotalSize.x : TotalSize.y) = std::max(
                FVertical ? TotalSize.x : TotalSize.y, FVertical ? place.Width : place.Height);
    const TTBMargins margins = FView.ContentMargins(FOrientation);
    // Zero means no wrapping, so a limit eaten up by the margin is held at 1: 3 with a margin of 4
    // gives 1, not -1.
    if (WrapLength > 0)
        WrapLength = std::max(1, WrapLength - margins.Right);
    Place(WrapLength, RowCount, BoundsSize);
    // Mirroring needs the width found by Place, before the margin is added to it, and must precede
    // PlaceControls, or the controls would get unmirrored rectangles.
    if (FVertical)
        Mirror(BoundsSize);
    if (FCommit)
        PlaceControls();
    BoundsSize.x += margins.Right;
    BoundsSize.y += margins.Bottom;
    // The chevron comes after the margins so that it spans the full thickness of the view, and
    // before the commit, which stores its place too.
    if (FChevronUsed)
        PlaceChevron(AvailableLength, ChevronSize, BoundsSize);
    const bool changed = FCommit && CommitPlaces();
    if (TotalSize.x == 0 || TotalSize.y == 0) {
        TotalSize = TPoint(TBEmptyViewWidth, TBEmptyViewHeight);
        BoundsSize.x = std::max<LONG>(BoundsSize.x, TBEmptyViewWidth);
        BoundsSize.y = std::max<LONG>(BoundsSize.y, TBEmptyViewHeight);
    }
    return changed;
}

// ---- which viewers show -------------------------------------------------------------------------

void TTBView::TLayoutPass::ChooseShown()
{
    const TTBCustomItem* chevron = FView.ChevronItem();
    for (int i = 0; i < FView.ViewerCount(); ++i) {
        TTBItemViewer* viewer = FView.Viewers(i);
        // The chevron stays out of the counts and sums; only PlaceChevron shows it, once the
        // entries have been found not to fit.
        if (viewer->Item() == chevron)
            continue;
        FPlaces[i].Show =
            FView.FChevronSourceView ? ShowsInChevronPopup(i, viewer) : ShowsByItself(viewer);
    }
}

bool TTBView::TLayoutPass::ShowsInChevronPopup(int Index, TTBItemViewer* Viewer) const
{
    if (dynamic_cast<TTBControlItem*>(Viewer->Item()))
        return false;
    TTBView* source = FView.FChevronSourceView;
    // The source's off-edge flags are current only after its own layout has run.
    source->ValidateLayout();
    // The source has leading special viewers that shift its indexes: with 2 of them, entry 3 here
    // is looked up as viewer 5 there.
    const int sourceIndex = Index + source->LeadingSpecialCount();
    return sourceIndex < source->ViewerCount() && source->Viewers(sourceIndex)->OffEdge() &&
           ShowsByItself(Viewer);
}

bool TTBView::TLayoutPass::ShowsByItself(TTBItemViewer* Viewer) const
{
    TTBCustomItem* item = Viewer->Item();
    if (auto* controlItem = dynamic_cast<TTBControlItem*>(item)) {
        const TControl* control = controlItem->GetControl();
        // A control that sits in another window takes no room here. At design time even a hidden
        // control keeps its place.
        return control && FView.FWindow && control->GetParent() == FView.FWindow &&
               (control->GetVisible() || control->GetComponentState().Contains(csDesigning));
    }
    if (item->ItemStyle() & ikInlineGroup)
        return FView.FCustomizing;
    return item->GetVisible();
}

int TTBView::TLayoutPass::ShownCount() const
{
    return int(std::count_if(FPlaces.begin(), FPlaces.end(),
                             [](const TPlace& place) { return place.Show; }));
}

// ---- sizes
// ----------------------------------------------------------------------------------------

namespace {

// A canvas on the screen's device in a font, let go also when measuring fails.
class TLayoutScreenCanvas {
public:
    explicit TLayoutScreenCanvas(TFont* Font) : FScreen(GetDC(nullptr))
    {
        Canvas.SetHandle(FScreen);
        Canvas.SetFont(Font);
    }
    ~TLayoutScreenCanvas()
    {
        // The canvas must let go of the device context before it is released.
        Canvas.SetHandle(nullptr);
        ReleaseDC(nullptr, FScreen);
    }
    TLayoutScreenCanvas(const TLayoutScreenCanvas&) = delete;
    TLayoutScreenCanvas& operator=(const TLayoutScreenCanvas&) = delete;

    TCanvas Canvas;

private:
    HDC FScreen;
};

} // namespace

void TTBView::TLayoutPass::Measure(TPoint& TotalSize)
{
    TotalSize = TPoint(0, 0);
    TLayoutScreenCanvas screen(FView.ViewFont());
    for (int i = 0; i < int(FPlaces.size()); ++i) {
        if (!FPlaces[i].Show)
            continue;
        MeasureViewer(i, screen.Canvas);
        (FVertical ? TotalSize.y : TotalSize.x) += MainSize(FPlaces[i]);
    }
}

void TTBView::TLayoutPass::MeasureViewer(int Index, TCanvas& Canvas)
{
    TPlace& place = FPlaces[Index];
    TTBItemViewer* viewer = FView.Viewers(Index);
    TTBCustomItem* item = viewer->Item();
    place.ToolbarSized = viewer->ToolbarSized();
    if (auto* controlItem = dynamic_cast<TTBControlItem*>(item)) {
        // The control is not null here: only shown entries are measured, and a control entry shows
        // only when it has a control.
        place.Width = controlItem->GetControl()->GetWidth();
        place.Height = controlItem->GetControl()->GetHeight();
        return;
    }
    std::unique_ptr<TTBItemViewer> stand_in;
    if (item->ViewerNeedsRecreate(viewer)) {
        // An outdated viewer is not measured. A commit puts the new one into the view and must
        // fetch the pointer again, as the old viewer is replaced; a trial layout measures a
        // temporary one, which stand_in keeps alive until the function ends.
        stand_in = item->CreateViewer(&FView);
        if (FCommit) {
            FView.ReplaceViewer(Index, std::move(stand_in));
            viewer = FView.Viewers(Index);
        } else {
            viewer = stand_in.get();
        }
    }
    // All viewers share this canvas, so the bold used for a default entry must be undone before
    // the next one is measured.
    const TFontStyles style = Canvas.GetFont()->GetStyle();
    if (item->EffectiveOptions().Contains(tboDefault))
        Canvas.GetFont()->SetStyle(style | TFontStyles{fsBold});
    viewer->MeasureSize(&Canvas, place.Width, place.Height);
    Canvas.GetFont()->SetStyle(style);
}

// ---- the chevron
// ----------------------------------------------------------------------------------

void TTBView::TLayoutPass::HideBehindChevron(int& AvailableLength, int ChevronSize, int Length)
{
    if (!FView.ChevronItem() || AvailableLength <= 0 || AvailableLength >= Length)
        return;
    FChevronUsed = true;
    // The reduced length goes back to Run, which hands it to PlaceChevron. With 100 available, a
    // chevron of 12 and three entries of 50, the limit becomes 88: hiding one entry leaves 100,
    // hiding another leaves 50, and the loop stops.
    AvailableLength -= ChevronSize;
    // At least one entry stays, even if it is too long, so NextToHide finds one at each turn.
    while (AvailableLength < Length && ShownCount() >= 2) {
        const int index = NextToHide();
        TPlace& place = FPlaces[index];
        place.Show = false;
        place.OffEdge = true;
        Length -= MainSize(place);
        if (!dynamic_cast<TTBControlItem*>(FView.Viewers(index)->Item()))
            FRealEntryHidden = true;
    }
}

// The least recently used entry that still shows (the last one without a priority list).
int TTBView::TLayoutPass::NextToHide() const
{
    if (FView.FKeepsPriorityList) {
        for (auto it = FView.FPriorityList.rbegin(); it != FView.FPriorityList.rend(); ++it) {
            const int index = FView.IndexOfViewer(*it);
            if (FPlaces[index].Show)
                return index;
        }
    }
    for (int i = int(FPlaces.size()) - 1; i >= 0; --i)
        if (FPlaces[i].Show)
            return i;
    return -1;
}

void TTBView::TLayoutPass::PlaceChevron(int AvailableLength, int ChevronSize,
                                        const TPoint& BoundsSize)
{
    TTBCustomItem* chevron = FView.ChevronItem();
    if (FCommit)
        chevron->SetEnabled(FRealEntryHidden);
    const int index = FView.IndexOfItemViewer(chevron, 0, FView.ViewerCount());
    if (index < 0)
        return;
    TPlace& place = FPlaces[index];
    place.Show = true;
    if (FVertical) {
        // Normally the chevron ends flush with the space: 100 less a chevron of 12 puts it at 88
        // to 100. If the remaining content reaches 95, it moves on to 95 to 107.
        const int start = std::max<int>(AvailableLength, BoundsSize.y);
        place.Rect = TRect(0, start, BoundsSize.x, start + ChevronSize);
    } else {
        const int start = std::max<int>(AvailableLength, BoundsSize.x);
        place.Rect = TRect(start, 0, start + ChevronSize, BoundsSize.y);
    }
}

// ---- rows
// -------------------------------------------------------------------------------------------

void TTBView::TLayoutPass::Place(int WrapLength, int& RowCount, TPoint& BoundsSize)
{
    const TTBMargins margins = FView.ContentMargins(FOrientation);
    TPoint cursor(margins.Left, margins.Top);
    int rowStart = -1;
    TPoint rowSize(0, 0);
    bool previousToolbarSized = FView.FIsToolbar;
    for (int i = 0; i < int(FPlaces.size()); ++i) {
        TPlace& place = FPlaces[i];
        if (!place.Show)
            continue;
        // An ordinary menu line starts below a row of toolbar-sized entries.
        if (previousToolbarSized && !place.ToolbarSized)
            cursor = TPoint(margins.Left, BoundsSize.y);
        previousToolbarSized = place.ToolbarSized;
        if (rowStart < 0) {
            rowStart = i;
            rowSize = TPoint(0, 0);
        }
        // A row wraps only once it holds an entry: with margins the first entry of a row starts
        // past 0 already, and an entry wider than the wrap length would open an empty row.
        const int position = FVertical ? cursor.y : cursor.x;
        // With a wrap length of 100 and the row at 80, an entry of 20 still fits, since 100 is not
        // greater than 100; one of 21 starts a new row.
        if (WrapLength > 0 && i != rowStart && position > 0 &&
            position + MainSize(place) > WrapLength) {
            ++RowCount;
            cursor = FVertical ? TPoint(cursor.x + rowSize.x, margins.Top)
                               : TPoint(margins.Left, cursor.y + rowSize.y);
            FWrapped = true;
            FinishRow(rowStart, i, false, WrapLength, rowSize, BoundsSize);
            rowStart = i;
            rowSize = TPoint(0, 0);
        }
        // The largest width and height in the row, not their sums: the step to the next row and
        // the space that entries are aligned in.
        rowSize =
            TPoint(std::max<int>(rowSize.x, place.Width), std::max<int>(rowSize.y, place.Height));
        place.Rect = Bounds(std::max<int>(cursor.x, 0), std::max<int>(cursor.y, 0), place.Width,
                            place.Height);
        if (place.ToolbarSized && !FVertical)
            cursor.x += place.Width;
        else
            cursor.y += place.Height;
        BoundsSize = TPoint(std::max(BoundsSize.x, place.Rect.right),
                            std::max(BoundsSize.y, place.Rect.bottom));
    }
    // The last row has no following entry to close it. If no entry showed, there is no row to
    // finish.
    if (rowStart >= 0)
        FinishRow(rowStart, int(FPlaces.size()), true, WrapLength, rowSize, BoundsSize);
}

void TTBView::TLayoutPass::FinishRow(int First, int End, bool Final, int WrapLength, TPoint RowSize,
                                     TPoint& BoundsSize)
{
    // A wrapped horizontal or vertical view fills at least the wrap length, while a floating one
    // keeps the size its rows need.
    if (FWrapped && FOrientation == tbvoHorizontal)
        BoundsSize.x = std::max<LONG>(BoundsSize.x, WrapLength);
    if (FWrapped && FOrientation == tbvoVertical)
        BoundsSize.y = std::max<LONG>(BoundsSize.y, WrapLength);
    // In an unwrapped toolbar that does not float, entries are centred using the overall bounds
    // instead of their row's size.
    if (FView.FIsToolbar && Final && FOrientation != tbvoFloating && !FWrapped)
        RowSize = BoundsSize;
    for (int i = First; i < End; ++i) {
        TPlace& place = FPlaces[i];
        if (!place.Show)
            continue;
        if (!FView.FIsToolbar) {
            // Every menu line gets the width of the widest.
            if (!place.ToolbarSized)
                place.Rect.right = place.Rect.left + RowSize.x;
        } else if (FVertical) {
            OffsetRect(&place.Rect, (RowSize.x - place.Width) / 2, 0);
        } else {
            OffsetRect(&place.Rect, 0, (RowSize.y - place.Height) / 2);
        }
    }
}

// The first column of a vertical view stands at the right.
void TTBView::TLayoutPass::Mirror(const TPoint& BoundsSize)
{
    // In bounds 50 wide, a place from 0 to 20 becomes 30 to 50; left and right swap roles so that
    // the width stays positive.
    for (TPlace& place : FPlaces)
        if (place.Show)
            place.Rect = TRect(BoundsSize.x - place.Rect.right, place.Rect.top,
                               BoundsSize.x - place.Rect.left, place.Rect.bottom);
}

// ---- committing
// -------------------------------------------------------------------------------------

void TTBView::TLayoutPass::PlaceControls()
{
    for (int i = 0; i < int(FPlaces.size()); ++i) {
        auto* controlItem = dynamic_cast<TTBControlItem*>(FView.Viewers(i)->Item());
        TControl* control = controlItem ? controlItem->GetControl() : nullptr;
        if (!control)
            continue;
        const TPlace& place = FPlaces[i];
        const TRect current = Bounds(control->GetLeft(), control->GetTop(), control->GetWidth(),
                                     control->GetHeight());
        // A control already in place is left alone, and one hidden for reasons other than the
        // chevron is not moved either.
        if (place.Show && current != place.Rect)
            control->SetBoundsRect(place.Rect);
        else if (place.OffEdge)
            // Out of sight beyond the client area, its size kept.
            control->SetBounds(FView.FWindow->ClientWidth(), FView.FWindow->ClientHeight(),
                               control->GetWidth(), control->GetHeight());
    }
}

bool TTBView::TLayoutPass::CommitPlaces()
{
    bool changed = false;
    for (int i = 0; i < int(FPlaces.size()); ++i) {
        TTBItemViewer* viewer = FView.Viewers(i);
        const TPlace& place = FPlaces[i];
        // The comparison must come before the assignments below, which overwrite the old values.
        changed = changed || viewer->FBoundsRect != place.Rect || viewer->FShow != place.Show;
        viewer->FBoundsRect = place.Rect;
        viewer->FShow = place.Show;
        viewer->FOffEdge = place.OffEdge;
    }
    return changed;
}
