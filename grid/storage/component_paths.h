#pragma once
// How stored property paths and stored references name components: a path's component segments
// are found among the children of the previous component, a reference relative to the root the
// properties are written for.
#include <QList>
#include <QString>

class TComponent;

// Whether a stored property that cannot be read stops the reading. Off: it is skipped and the
// reading goes on with the next one.
extern bool ReportStorageErrors;

// The text before the first "." (the whole text without one).
QString FirstPathSegment(const QString& Path);
// The components streamed as children of Component: those its GetChildren gives, and for a
// windowed control also the controls inside it, so that a path can follow the nesting of panels.
// The root given to GetChildren is the component itself when it is inline, its owner when it is
// not Root (AsChild set), and Root otherwise.
QList<TComponent*> GetChildList(TComponent* Component, TComponent* Root, bool AsChild);
// The child of that name (case-insensitive), or nullptr.
TComponent* FindChildByName(TComponent* Parent, TComponent* Root, const QString& Name,
                            bool AsChild);
// A stored reference ("Edit1", "Owner", "DM.Table1", "Panel1->Edit1") from Root; nullptr when a
// segment is not found.
TComponent* FindComponentByPath(TComponent* Root, const QString& Path);
// The name a reference to Component is stored under, relative to Root; "" when it has none.
QString ComponentReferenceName(TComponent* Component, TComponent* Root);
