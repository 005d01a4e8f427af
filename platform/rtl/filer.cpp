/*
 * Holds the root setting shared by reader and writer, the map from stream positions back to text
 * lines, and the installed finder for components of other roots.
 */
#include "platform/rtl/filer.h"

#include <algorithm>

void TFiler::SetRoot(TComponent* Value)
{
    FRoot = Value;
    FLookupRoot = Value;
}

void TStreamSource::AddLine(int64_t Position, int Line)
{
    // A second line for the same position replaces the first, so positions stay strictly ascending
    // for the search in Place.
    if (!FLines.empty() && FLines.back().first == Position)
        FLines.back().second = Line;
    else
        FLines.emplace_back(Position, Line);
}

QString TStreamSource::Place(int64_t Position) const
{
    auto after = std::upper_bound(FLines.begin(), FLines.end(), Position,
                                  [](int64_t pos, const auto& entry) { return pos < entry.first; });
    if (after == FLines.begin())
        return FFileName.isEmpty() ? QString() : FFileName + QStringLiteral(": ");
    return QStringLiteral("%1(%2): ").arg(FFileName).arg(std::prev(after)->second);
}

namespace {
TFindGlobalComponent& GlobalFinder()
{
    static TFindGlobalComponent finder;
    return finder;
}
} // namespace

void SetFindGlobalComponent(TFindGlobalComponent Finder)
{
    GlobalFinder() = std::move(Finder);
}

TComponent* FindGlobalComponent(const QString& Name)
{
    return GlobalFinder() ? GlobalFinder()(Name) : nullptr;
}
