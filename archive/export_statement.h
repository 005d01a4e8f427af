#pragma once
// The statement behind a grid that the table export copies: its select part and its from part,
// chosen by the grid's data. The child tables (results, places, points) give the rows of the
// current parent only; the query window gives the last query that ran.
#include <QString>
#include <optional>

class TDBGridEh;

namespace archive {

struct TExportStatement {
    QString Select;
    QString From;
    QString Text() const { return Select + From; }
};

// Nothing for a grid the export does not know (or none). The query window's grid before any
// query ran gives empty parts.
std::optional<TExportStatement> ExportStatementOf(TDBGridEh* Grid);

} // namespace archive
