#pragma once
// TPolyBookmark: the place of one printed row: a record of the grid's dataset, or one of the
// footer rows that follow the records. TPolyBookmarkWalk goes through the rows a print run prints:
// the selected records, the records of a selected rectangle, or all of them, then the footers.
#include "platform/db/db_types.h"

class TCustomDBGridEh;

struct TPolyBookmark {
    // A record's bookmark, or a footer row's number as text ("0" the first).
    TBookmark Bookmark;
    bool InData = false;
    bool AtEnd = false;
};

class TPolyBookmarkWalk {
public:
    explicit TPolyBookmarkWalk(TCustomDBGridEh* Grid) : FGrid(Grid) {}

    // The first printed row; the dataset, just moved to its first record, moves to it.
    TPolyBookmark First() const;
    // The row after Position; the dataset moves with it while there are records.
    void Next(TPolyBookmark& Position) const;
    // Moves the dataset to a record's row; a footer row moves nothing.
    void Goto(const TPolyBookmark& Position) const;

private:
    TPolyBookmark FirstFooter() const;
    TPolyBookmark CurrentRecord() const;
    void NextSelectedRecord(TPolyBookmark& Position) const;

    TCustomDBGridEh* FGrid;
};
