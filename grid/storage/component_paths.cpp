/*
 * Names are resolved in two ways here. Stored property paths go down one level of children at a
 * time, through GetChildList and FindChildByName. Stored references go through component
 * ownership: ComponentReferenceName builds the text and FindComponentByPath follows it segment by
 * segment. Both share the dot separator and the word "Owner", so a change to one needs the same
 * change in the other.
 */
#include "grid/storage/component_paths.h"

#include "platform/forms/win_control.h"
#include "platform/rtl/component.h"

bool ReportStorageErrors = false;

QString FirstPathSegment(const QString& Path)
{
    const qsizetype dot = Path.indexOf(u'.');
    return dot < 0 ? Path : Path.left(dot);
}

QList<TComponent*> GetChildList(TComponent* Component, TComponent* Root, bool AsChild)
{
    TComponent* childRoot = Root;
    // An inline component is the root of its own children. With AsChild set, another component
    // below Root uses its owner, so a panel owned by a frame lists the controls that frame owns.
    if (AsChild && Component->GetComponentState().Contains(csInline))
        childRoot = Component;
    else if (AsChild && Component != Root)
        childRoot = Component->GetOwner();
    QList<TComponent*> children;
    Component->GetChildren([&children](TComponent* Child) { children.append(Child); }, childRoot);
    if (auto* control = ObjectAs<TWinControl>(Component))
        for (int i = 0; i < control->ControlCount(); ++i) {
            TComponent* child = control->Controls(i);
            // The contains check keeps a control that GetChildren already gave from being listed
            // twice.
            if (child->GetOwner() == childRoot && !children.contains(child))
                children.append(child);
        }
    return children;
}

TComponent* FindChildByName(TComponent* Parent, TComponent* Root, const QString& Name, bool AsChild)
{
    for (TComponent* child : GetChildList(Parent, Root, AsChild))
        if (child->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

namespace {

// The segment ending at "." or "-", and the separator after it (".", "-", ">" in that order,
// each when present) skipped.
QString NextReferenceSegment(const QString& Path, qsizetype& Position)
{
    const qsizetype start = Position;
    while (Position < Path.size() && Path[Position] != u'.' && Path[Position] != u'-')
        ++Position;
    const QString segment = Path.mid(start, Position - start);
    // "Panel1->Edit1" stops at "-", then skips "-" and ">", which leaves Position at "E" for the
    // next call.
    for (QChar separator : {u'.', u'-', u'>'})
        if (Position < Path.size() && Path[Position] == separator)
            ++Position;
    return segment;
}

bool IsOwnedBy(TComponent* Component, TComponent* Root)
{
    for (TComponent* owner = Component->GetOwner(); owner; owner = owner->GetOwner())
        if (owner == Root)
            return true;
    return false;
}

} // namespace

TComponent* FindComponentByPath(TComponent* Root, const QString& Path)
{
    // Without this check an empty path would skip the loop and give Root.
    if (Path.isEmpty())
        return nullptr;
    TComponent* component = Root;
    qsizetype position = 0;
    while (component && position < Path.size()) {
        const QString segment = NextReferenceSegment(Path, position);
        TComponent* found = component->FindComponent(segment);
        // Position is already past the segment, so "Owner" just stays on the current component and
        // "Owner" alone gives Root. A component really named "Owner" is found first.
        if (!found && segment.compare(QLatin1String("Owner"), Qt::CaseInsensitive) == 0)
            continue;
        component = found;
    }
    return component;
}

QString ComponentReferenceName(TComponent* Component, TComponent* Root)
{
    if (Component == Root)
        return QStringLiteral("Owner");
    TComponent* owner = Component->GetOwner();
    if (owner == Root)
        return Component->GetName();
    if (Component->GetName().isEmpty())
        return QString();
    if (!owner || owner->GetName().isEmpty())
        return Component->GetName() + QStringLiteral(".Owner");
    // An Edit1 owned by Frame1, itself owned by Root, becomes "Frame1.Edit1". The recursion ends
    // at the owner that Root owns directly.
    if (IsOwnedBy(owner, Root))
        return ComponentReferenceName(owner, Root) + u'.' + Component->GetName();
    return owner->GetName() + u'.' + Component->GetName();
}
