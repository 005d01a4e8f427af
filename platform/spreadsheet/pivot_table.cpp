/*
 * Provides a default way to place pivot fields, built only on looking each up by caption and
 * setting its orientation.
 */
#include "platform/spreadsheet/pivot_table.h"

void IPivotTable::AddFields(const QStringList& rowFields, const QStringList& columnFields,
                            const QStringList& pageFields)
{
    const std::pair<const QStringList*, int> lists[] = {
        {&rowFields, pfoRowField}, {&columnFields, pfoColumnField}, {&pageFields, pfoPageField}};
    // Rows, then columns, then pages: a caption in two lists is given the later orientation last.
    for (const auto& [names, orientation] : lists) {
        for (const QString& name : *names)
            PivotFields(name)->SetOrientation(orientation);
    }
}
