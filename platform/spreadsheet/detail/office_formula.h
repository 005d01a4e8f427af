#pragma once
// Formulas as the object model writes them (A1 references, "Sheet1!A1", arguments separated by
// ",") and as the office's programming interface takes and gives them ("$Sheet1.A1", ";").
// Texts in double quotes stay as they are.
#include <QString>

QString ToOfficeFormula(const QString& formula);
QString FromOfficeFormula(const QString& formula);
