#pragma once
// The delete of the archive's reference windows: after the operator confirms, the rows selected
// in a grid (the bookmarked rows, all rows, or with no selection the current row) are handed one
// at a time to a step that deletes the row or keeps it (a stored run refers to it). A rectangle
// or column selection deletes nothing. The rule of which rows a selection names is shared with the
// copy of test points.
#include "platform/db/db_types.h"

#include <QString>
#include <functional>
#include <vector>

class TDataSet;
class TDBGridEh;

namespace archive {

// The rows of DataSet that Grid's selection names, as bookmarks: the bookmarked rows, or every
// row when all are selected; none for any other selection.
std::vector<TBookmark> SelectedRows(TDBGridEh* Grid, TDataSet* DataSet);

// Deletes the dataset's current row, or keeps it and answers why (the text to show).
using TDeleteRowStep = std::function<QString(TDataSet* DataSet)>;

// Nothing happens unless Grid is given and the operator answers Yes. Every selected row is handed
// to DeleteRow once, in the dataset's order, and each refusal is shown when it comes. The deletes
// share transactions of the program's connection, committed before a refusal is shown (no lock
// waits for the operator) and at the end; an error stops the walk, and the rows deleted before it
// stay deleted. The dataset is read anew afterwards and the grid's selection is cleared.
void DeleteSelectedRows(TDBGridEh* Grid, const TDeleteRowStep& DeleteRow);

// Whether a stored run refers to Key through the run table's column Column.
bool RunsReferTo(const char* Column, int Key);

// DeleteRow for the rows a run may refer to: a row Column names in a run stays, refused with
// Refusal; any other row goes through Delete (the dataset's plain delete when none).
TDeleteRowStep DeleteUnlessRunsReferTo(const char* Column, const QString& Refusal,
                                       std::function<void(TDataSet*)> Delete = nullptr);

} // namespace archive
