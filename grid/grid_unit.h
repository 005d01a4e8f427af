#pragma once
// What the grid unit keeps for every grid of the program: the shared style and data service, the
// indicator and sort-marker images with the font of the sort order numbers, the grid's cursors,
// and the keys and colours of the incremental search. StartGridUnit() makes them; a program
// calls it before its first window, and EndGridUnit() when its windows are gone.
#include "platform/forms/control.h"
#include "platform/forms/shortcuts.h"

class TFont;
class TImageList;

// The grid's cursors in the screen's cursor table.
constexpr TCursor crSelectColumnEh = 101;          // over the bottom of a title cell
constexpr TCursor crSelectRowsEh = 102;            // over the indicator column
constexpr TCursor crSelectRowsRightToLeftEh = 103; // the same in a right-to-left layout

// Indexes in GridIndicatorImages().
enum TGridIndicatorImage {
    giCurrentEh,
    giEditingEh,
    giInsertingEh,
    giSelectedEh,
    giCurrentSelectedEh,
    giCurrentWideEh,
    giCurrentSearchingEh,
};
// Indexes in GridSortMarkerImages().
enum TGridSortMarkerImage { gsmDownEh, gsmUpEh };

// The program-wide keys and colours of the grids' keyboard handling and incremental search.
struct TGridUnitSettings {
    TShortCut IncSearchKey = scNone;
    TShortCut FindNextKey = scNone;
    TShortCut FindPriorKey = scNone;
    // Copies the current column's value from the record above.
    TShortCut CopyFromPriorRecordKey = scNone;
    int IncSearchTimeOut = 0; // milliseconds
    TColor SearchColor = clNone;
    TColor SearchTextColor = clNone;
};

// Raises EOutOfResources "Cannot load cursor resource" when a cursor is missing and
// EResNotFound when a bitmap is. A second call while the unit runs does nothing.
void StartGridUnit();
void EndGridUnit();
bool GridUnitStarted();

TGridUnitSettings& GridUnitSettings();
TImageList* GridIndicatorImages();
TImageList* GridSortMarkerImages();
// The font of the sort order numbers beside the sort markers: a character as high as the marker
// bitmap less one.
TFont* SortNumberFont();
