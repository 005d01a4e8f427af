#pragma once
// The program's resources (bitmaps, cursors) by name. Each library keeps its resources in its own
// Qt resource file under the common prefix "/resources", each file under its resource name
// ("DBGARROWEH"), so a resource is found by name whichever library brought it.
#include "platform/winapi/types.h"

#include <QString>

class QCursor;

// The Qt resource path of the resource Name.
QString ResourcePath(const QString& Name);
bool ResourceExists(const QString& Name);

// Loads the cursor resource Name: an image whose text keys "HotSpotX" and "HotSpotY" give the hot
// spot (0 when absent). nullptr when there is no such resource or it is not an image.
HCURSOR LoadCursor(const QString& Name);
// Frees a loaded cursor; FALSE for a stale or null handle.
BOOL DestroyCursor(HCURSOR Cursor);
// The Qt cursor a handle stands for; the arrow for a stale handle.
QCursor CursorOf(HCURSOR Cursor);
