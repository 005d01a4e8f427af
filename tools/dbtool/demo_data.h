#pragma once
// Rows of a demonstration database: meter and transducer types, two test programs with their
// points, the hand-mode row and a few stored runs with their places and results.
#include <QStringList>

namespace dbtool {

// INSERT statements for an empty database made by SchemaStatements(); keys start at 1.
QStringList DemoStatements();

} // namespace dbtool
