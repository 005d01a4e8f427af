/*
 * Moves the active record and keeps the window and the BOF and EOF flags in step. First and Last
 * refill an emptied window from one end. MoveBy tries JumpBy for long moves and otherwise walks,
 * reading a record when it steps past the window's edge. The moves settle a pending edit through
 * CheckBrowseMode before they touch the window. Bookmarks return to a remembered record through
 * Resync, and StepCursor supplies cursor stepping for datasets whose records are numbered from 0.
 */
#include "platform/db/dataset.h"

#include "platform/db/db_consts.h"
#include "platform/db/db_error.h"

#include <algorithm>

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalFirst();
        GetNextRecords();
    } catch (...) {
        FBOF = true;
        DataEvent(deDataSetChange, 0);
        throw;
    }
    // Must come after the read, because ActivateBuffers clears the flag when the first record
    // arrives.
    FBOF = true;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        // Reads backwards from the end. Each record added above raises FActiveRecord, so the last
        // record stays active.
        GetPriorRecords();
    } catch (...) {
        FEOF = true;
        DataEvent(deDataSetChange, 0);
        throw;
    }
    FEOF = true;
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

int TDataSet::MoveBy(int Distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (!((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)))
        return 0;
    int moved = 0;
    if (JumpBy(Distance, moved)) {
        DoAfterScroll();
        return moved;
    }
    FBOF = false;
    FEOF = false;
    int oldRecordCount = FRecordCount;
    int scrollDistance = 0;
    // A changed row count calls for a full update; otherwise listeners learn how far the rows
    // shifted.
    auto notify = [&] {
        if (FRecordCount != oldRecordCount)
            DataEvent(deDataSetChange, 0);
        else
            DataEvent(deDataSetScroll, scrollDistance);
    };
    try {
        for (; Distance > 0; --Distance, ++moved) {
            if (FActiveRecord < FRecordCount - 1) {
                ++FActiveRecord;
                continue;
            }
            // Noted before the read, which may itself fill the window. With three full buffers and
            // the last row active, MoveBy(2) reads twice, reports a scroll of -2 and returns 2.
            bool shifts = FRecordCount == FBufferCount;
            if (!GetNextRecord()) {
                FEOF = true;
                break;
            }
            if (shifts)
                --scrollDistance;
            if (FActiveRecord < FRecordCount - 1)
                ++FActiveRecord;
        }
        for (; Distance < 0; ++Distance, --moved) {
            if (FActiveRecord > 0) {
                --FActiveRecord;
                continue;
            }
            if (!GetPriorRecord()) {
                FBOF = true;
                break;
            }
            // Every buffered record moved one buffer down.
            ++scrollDistance;
            // If the window grew, the old row is now at index 1, so step up to the new one. If it
            // was full, the index is still 0 and already denotes it.
            if (FActiveRecord > 0)
                --FActiveRecord;
        }
    } catch (...) {
        notify();
        throw;
    }
    notify();
    DoAfterScroll();
    return moved;
}

// A move that leaves the window on a sequenced dataset goes straight to the target record
// number instead of reading every record on the way.
bool TDataSet::JumpBy(int Distance, int& Moved)
{
    if (std::abs(Distance) <= FBufferCount || FState != dsBrowse || !IsSequenced())
        return false;
    UpdateCursorPos();
    int current = GetRecNo();
    int count = GetRecordCount();
    if (current < 1 || count < 1)
        return false;
    // The sum is made in 64 bits so a huge distance cannot overflow. From record 5, a distance of
    // -20 is clamped to 1, so Moved is -4 and the shortfall sets FBOF.
    int target = std::clamp(qint64(current) + Distance, qint64(1), qint64(count));
    DisableControls();
    try {
        SetRecNo(int(target));
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    int reached = GetRecNo();
    // This also happens when the cursor is already at the end it is heading for; the walk then
    // sets the flag.
    if (reached == current)
        return false; // the descendant cannot go to a record number: walk
    Moved = reached - current;
    FBOF = Moved != Distance && Distance < 0;
    FEOF = Moved != Distance && Distance > 0;
    return true;
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    Fire(FBeforeRefresh);
    UpdateCursorPos();
    InternalRefresh();
    Resync({});
    Fire(FAfterRefresh);
}

// Current runs from -1, before the first record, to Count, after the last. It is updated before
// Accept is called, so the filter can examine the candidate, and rejected records are stepped
// over. With Count 0, gmNext gives grEOF and gmPrior grBOF. DoCheck matters for gmCurrent alone.
TGetResult TDataSet::StepCursor(int& Current, int Count, TGetMode GetMode, bool DoCheck,
                                const std::function<bool()>& Accept)
{
    const auto accepted = [&] { return !Accept || Accept(); };
    switch (GetMode) {
    case gmCurrent:
        if (Current >= 0 && Current < Count && accepted())
            return grOK;
        if (DoCheck)
            DatabaseError(QString::fromLatin1(SNoDataFound), this);
        return grError;
    case gmNext:
        do
            Current = std::clamp(Current + 1, 0, Count);
        while (Current < Count && !accepted());
        return Current < Count ? grOK : grEOF;
    case gmPrior:
        do
            Current = std::clamp(Current - 1, -1, Count - 1);
        while (Current >= 0 && !accepted());
        return Current >= 0 ? grOK : grBOF;
    }
    return grError;
}

// ---- bookmarks ----

TBookmark TDataSet::GetBookmark()
{
    // A row still being inserted is not flagged bfCurrent, so it yields an empty bookmark, which
    // GotoBookmark ignores.
    bool available = (FState == dsBrowse || FState == dsEdit || FState == dsInsert) && !IsEmpty() &&
                     GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
    return available ? GetBookmarkData(ActiveBuffer()) : TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    if (Bookmark.isEmpty())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    // A bookmark the descendant cannot find leaves its cursor alone: make sure that is the
    // active record, not the last one read into the window.
    UpdateCursorPos();
    InternalGotoBookmark(Bookmark);
    Resync({rmExact, rmCenter});
    DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2)
{
    // An empty bookmark sorts before a filled one, and two empty ones are equal.
    if (Bookmark1.isEmpty() || Bookmark2.isEmpty())
        return int(!Bookmark1.isEmpty()) - int(!Bookmark2.isEmpty());
    return Bookmark1 < Bookmark2 ? -1 : (Bookmark2 < Bookmark1 ? 1 : 0);
}
