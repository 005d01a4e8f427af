#pragma once
// Copying test points between test programs: chosen points go into an in-memory buffer (their
// settings only: no keys, numbers or hidden flag), and the buffer's points are appended to the
// current program with the numbers that follow its highest one.
#include "platform/db/db_types.h"

#include <vector>

class TADOConnection;
class TDataSet;
class TRxMemoryData;

namespace archive {

// Empties Buffer and fills it with the settings of the Points rows that Rows name, in their order.
void CopyPointsToBuffer(TDataSet* Points, const std::vector<TBookmark>& Rows,
                        TRxMemoryData* Buffer);

// The number after which pasted points of Test are numbered: the highest of its sensitivity and
// creep point numbers (whether those tests are on or not) and the numbers of its Points.
int LastPointNumber(TDataSet* Test, TDataSet* Points);

// Appends one point to Points per Buffer record, in the buffer's order, numbered on from
// LastPointNumber; each is posted, so the point rules run. The pastes are one transaction of
// Connection: when a point is refused or fails, the points posted before it are kept.
void PastePointsFromBuffer(TDataSet* Test, TDataSet* Points, TRxMemoryData* Buffer,
                           TADOConnection* Connection);

} // namespace archive
