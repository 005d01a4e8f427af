/*
 * Turns the bars' requested rows and positions into final ones. ArrangeDockRows runs a short-lived
 * arranger that copies the requests into places, splits off bars that need a row of their own,
 * closes empty rows and then works down the rows from the top. A row is wrapped first, then its
 * gaps are measured and reduced, then its bars shrink, and last they are placed. These steps hand
 * their results on through the Gap, Overlap, Minimum and Length of the places, so their order
 * matters. A wrap only pushes bars downwards, so one pass over the rows is enough.
 */
#include "toolbars/tb_dock_arrangement.h"

#include <algorithm>

namespace {

// One arrangement in progress: the requests, the places worked out so far and the highest row.
class TTBRowArranger {
public:
    TTBRowArranger(const std::vector<TTBDockBarRequest>& Requests, int Available,
                   bool LimitToOneRow)
        : FRequests(Requests), FAvailable(Available), FLimitToOneRow(LimitToOneRow)
    {
        FResult.Places.resize(Requests.size());
        for (size_t i = 0; i < Requests.size(); ++i) {
            TTBDockBarPlace& place = FResult.Places[i];
            place.NewRow = Requests[i].DockRow;
            // Row -1 keeps a hidden bar out of every row pass, while NewRow and MaxRow still take
            // its requested row into account.
            place.Row = Requests[i].Visible ? Requests[i].DockRow : -1;
            place.Position = Requests[i].DockPos;
            FResult.MaxRow = std::max(FResult.MaxRow, Requests[i].DockRow);
        }
    }

    TTBDockArrangement Run()
    {
        if (!FLimitToOneRow)
            GiveOwnRows([](const TTBDockBarRequest& r) { return r.OwnRow; });
        GiveOwnRows([](const TTBDockBarRequest& r) { return r.FullSize; });
        RemoveEmptyRows();
        // MaxRow is read again on each turn, because a wrap inside ArrangeRow adds a row that has
        // to be arranged too.
        for (int row = 0; row <= FResult.MaxRow; ++row)
            ArrangeRow(row);
        return std::move(FResult);
    }

private:
    TTBDockBarPlace& Place(size_t Index) { return FResult.Places[Index]; }

    std::vector<size_t> RowMembers(int Row) const
    {
        std::vector<size_t> members;
        for (size_t i = 0; i < FResult.Places.size(); ++i)
            if (FResult.Places[i].Row == Row)
                members.push_back(i);
        return members;
    }

    // A qualifying bar that shares its row pushes every other bar of that row and below down.
    template <typename Qualifies> void GiveOwnRows(Qualifies qualifies)
    {
        // If A and C qualify and A, B and C share row 0, A stays and pushes B and C to row 1,
        // where C in turn pushes B to row 2. The loop reaches those rows because MaxRow grows with
        // each push.
        for (int row = 0; row <= FResult.MaxRow; ++row)
            for (size_t i = 0; i < FRequests.size(); ++i) {
                if (Place(i).Row != row || !qualifies(FRequests[i]) || RowMembers(row).size() < 2)
                    continue;
                for (size_t other = 0; other < FRequests.size(); ++other)
                    if (other != i && Place(other).Row >= row) {
                        ++Place(other).Row;
                        ++Place(other).NewRow;
                    }
                ++FResult.MaxRow;
            }
    }

    // A row holding only hidden bars counts as empty, so visible bars in rows 0 and 3 end in rows
    // 0 and 1. After a removal the same number is tested again, since the row that moved up into
    // it may be empty as well.
    void RemoveEmptyRows()
    {
        int row = 0;
        while (row <= FResult.MaxRow) {
            if (!RowMembers(row).empty()) {
                ++row;
                continue;
            }
            for (TTBDockBarPlace& place : FResult.Places) {
                if (place.NewRow > row)
                    --place.NewRow;
                if (place.Row > row)
                    --place.Row;
            }
            --FResult.MaxRow;
        }
    }

    // Takes the row's bars at their full lengths; a bar that no longer fits and is not the first
    // moves, with every bar after it, one row down. Answers the sum of the accepted lengths.
    int CollectRow(int Row)
    {
        // Wrapping is decided on the least length of chevron bars, but the answer sums full
        // lengths. With 100 available, two chevron bars of 60 that can shrink to 20 count as 40
        // and stay together, and the answer is 120; two bars of 60 that cannot shrink count as
        // 120, so the second one wraps.
        int wrapSum = 0;
        int acceptedSum = 0;
        int count = 0;
        for (size_t i = 0; i < FRequests.size(); ++i) {
            if (Place(i).Row != Row)
                continue;
            const TTBDockBarRequest& request = FRequests[i];
            TTBDockBarPlace& place = Place(i);
            place.FullLength = request.FullLength;
            place.Length = request.FullLength;
            place.Minimum = std::min(request.MinLength, request.FullLength);
            wrapSum += request.ShrinkMode == tbsmChevron ? place.Minimum : place.FullLength;
            // One row only: the row shrinks its bars instead.
            if (count > 0 && wrapSum > FAvailable && !FLimitToOneRow) {
                // Depends on the requests being in arrangement order, so that every bar of a lower
                // row comes after this one. Hidden bars have Row -1 and move only their NewRow.
                for (size_t later = i; later < FRequests.size(); ++later) {
                    if (Place(later).Row >= Row)
                        ++Place(later).Row;
                    if (Place(later).NewRow >= Row)
                        ++Place(later).NewRow;
                }
                ++FResult.MaxRow;
                break;
            }
            acceptedSum += place.FullLength;
            ++count;
        }
        return acceptedSum;
    }

    // The gaps between the bars as requested. An over-full row, and a full-size bar, keep none:
    // the bars after it keep their distances to it instead.
    void MeasureGaps(const std::vector<size_t>& Members, int Excess)
    {
        // The shift carries each dropped gap over to the later requests. The end is where the bars
        // really reach, while the requested end is where the last bar would reach at its own
        // request.
        int shift = 0;
        int end = 0;
        int requestedEnd = 0;
        int minimumSum = 0;
        for (size_t i : Members) {
            TTBDockBarPlace& place = Place(i);
            int p = FRequests[i].DockPos + shift;
            if (FRequests[i].Moving)
                FMovingRequest = p;
            // Even fully shrunk, the bars before this one need the sum of their minimums, so no
            // request may lie further left than that.
            p = std::max(p, minimumSum);
            if (end < p) {
                if (Excess > 0 || FRequests[i].FullSize) {
                    shift -= p - end;
                    p = end;
                } else {
                    place.Gap = p - end;
                }
                end = p;
            } else if (p < requestedEnd) {
                // A bar requested at 30 behind one that covers 0 to 50 gets an overlap of 20.
                place.Overlap = requestedEnd - p;
            }
            end += place.Length;
            requestedEnd = p + place.Length;
            minimumSum += place.Minimum;
        }
    }

    // The bars of Members up to Last give up gap, the nearest first, until they end by Limit.
    void TakeGapsAway(const std::vector<size_t>& Members, size_t Last, int Limit)
    {
        // Gaps 10 and 20 before lengths 30 and 20 make 80. With a limit of 60 the surplus of 20
        // uses up the second gap and leaves the first. Lengths are never touched, so the bars may
        // still end beyond the limit.
        int total = 0;
        for (size_t k = 0; k <= Last; ++k)
            total += Place(Members[k]).Gap + Place(Members[k]).Length;
        int surplus = total - Limit;
        for (size_t k = Last + 1; k-- > 0 && surplus > 0;) {
            const int given = std::min(Place(Members[k]).Gap, surplus);
            Place(Members[k]).Gap -= given;
            surplus -= given;
        }
    }

    // A chevron bar gives up length, down to its minimum.
    int GiveLength(size_t Index, int Wanted)
    {
        TTBDockBarPlace& place = Place(Index);
        const int given = std::max(0, std::min(Wanted, place.Length - place.Minimum));
        place.Length -= given;
        return given;
    }

    // Where the dragged bar's request overlaps the bars before it, those shrink first, the
    // nearest first.
    void ShrinkBeforeOverlaps(const std::vector<size_t>& Members, int& Excess)
    {
        int total = 0;
        for (size_t k = 0; k < Members.size(); ++k) {
            // What the bars before could not give is carried on to the next overlap, but never
            // more than the row still has to lose.
            total = std::min(total + Place(Members[k]).Overlap, Excess);
            for (size_t j = k; j-- > 0 && total > 0;) {
                if (FRequests[Members[j]].ShrinkMode != tbsmChevron)
                    continue;
                const int given = GiveLength(Members[j], total);
                Excess -= given;
                total -= given;
            }
            if (FRequests[Members[k]].Moving)
                return;
        }
    }

    void ShrinkFromTheEnd(const std::vector<size_t>& Members, int& Excess)
    {
        for (size_t k = Members.size(); k-- > 0 && Excess > 0;) {
            const TTBShrinkMode mode = FRequests[Members[k]].ShrinkMode;
            // A wrapping bar shrinks only when it is alone in its row. If no bar can give enough,
            // the row stays longer than the dock.
            if (mode == tbsmNone || (mode == tbsmWrap && Members.size() > 1))
                continue;
            Excess -= GiveLength(Members[k], Excess);
        }
    }

    void PlaceAlong(const std::vector<size_t>& Members)
    {
        int pos = 0;
        for (size_t k = 0; k < Members.size(); ++k) {
            const TTBDockBarRequest& request = FRequests[Members[k]];
            TTBDockBarPlace& place = Place(Members[k]);
            // These bars swallow the gap in front of them, and a stretching bar also takes the one
            // behind. With gap 10 and length 50, followed by a gap of 40, it starts at 0 with
            // length 100; the next gap is then cleared so that it is not counted twice.
            if (request.FullSize || request.Stretch) {
                place.Length += place.Gap;
                place.Gap = 0;
            }
            pos += place.Gap;
            if (request.FullSize)
                place.Length = std::max(place.Length, FAvailable);
            if (request.Stretch) {
                if (k + 1 < Members.size()) {
                    place.Length += Place(Members[k + 1]).Gap;
                    Place(Members[k + 1]).Gap = 0;
                } else {
                    place.Length = std::max(place.Length, FAvailable - pos);
                }
            }
            place.Position = pos;
            pos += place.Length;
        }
    }

    void ArrangeRow(int Row)
    {
        int excess = CollectRow(Row) - FAvailable;
        // Read only after CollectRow, which may have moved bars of this row down.
        const std::vector<size_t> members = RowMembers(Row);
        if (members.empty())
            return;
        FMovingRequest = 0;
        MeasureGaps(members, excess);
        const auto moving = std::find_if(members.begin(), members.end(),
                                         [this](size_t i) { return FRequests[i].Moving; });
        // In a row with room to spare the dragged bar pushes the bars before it: if they end at 50
        // and it asks for 40, they give up 10 of their gaps.
        if (excess < 0 && moving != members.end() && moving != members.begin())
            TakeGapsAway(members, size_t(moving - members.begin()) - 1, FMovingRequest);
        TakeGapsAway(members, members.size() - 1, FAvailable);
        if (excess > 0) {
            if (members.size() > 1 && moving != members.end())
                FResult.Shrunk = true;
            ShrinkBeforeOverlaps(members, excess);
        }
        if (excess > 0)
            ShrinkFromTheEnd(members, excess);
        PlaceAlong(members);
    }

    // Held by reference, so the requests must outlive the arranger.
    const std::vector<TTBDockBarRequest>& FRequests;
    const int FAvailable;
    const bool FLimitToOneRow;
    TTBDockArrangement FResult;
    int FMovingRequest = 0;
};

} // namespace

TTBDockArrangement ArrangeDockRows(const std::vector<TTBDockBarRequest>& Requests, int Available,
                                   bool LimitToOneRow)
{
    return TTBRowArranger(Requests, Available, LimitToOneRow).Run();
}
