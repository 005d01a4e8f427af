#pragma once
// Deleting stored runs, places and results from the archive's grids. A run takes its places and
// their results with it, a place its results, each deleted row in a transaction of its own: a row
// the database refuses stays whole, and the rows deleted before it stay deleted.
class TDataSet;
class TDBGridEh;

namespace archive {

// Deletes the current row of DataSet (one of the data module's runs, places or results) with
// what belongs to it. Raises the engine's error when the database refuses; nothing of the row is
// deleted then.
void DeleteArchiveRow(TDataSet* DataSet);

// Deletes the rows of Grid's selection: the selected rows in the order they were selected, every
// row when all are selected, the current row when nothing is selected, nothing for a rectangle
// or columns. Stops at the first refused row and raises its error.
void DeleteSelectedArchiveRows(TDBGridEh* Grid);

} // namespace archive
