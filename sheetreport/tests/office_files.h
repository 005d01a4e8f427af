#pragma once
// Workbooks written and read by independent means for the tests and the benchmark with the real
// office: Debian's own python3 (one earlier in PATH may lack the modules) with openpyxl to write a
// template and xlrd to read a saved workbook back.
#include "testing/python_runner.h"

#include <QString>

// A template of one sheet "Sheet1": a title in A1, 42 in B2 and a formula doubling it in B3.
inline QString WriteTemplate(const QString& Path)
{
    return RunPython(QStringLiteral(R"(import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'Sheet1'
sheet['A1'] = 'Протокол'
sheet['B2'] = 42
sheet['B3'] = '=B2*2'
book.save(sys.argv[1])
)"),
                     {Path});
}

// One line per sheet of the workbook: its name, its visibility (0 visible, 1 hidden) and the
// values of A1 and B2.
inline QString ReadSheets(const QString& Path)
{
    return RunPython(QStringLiteral(R"(import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
for sheet in book.sheets():
    cells = [sheet.cell_value(r, c) if r < sheet.nrows and c < sheet.ncols else ''
             for r, c in ((0, 0), (1, 1))]
    print(sheet.name, sheet.visibility, *cells, sep='|')
)"),
                     {Path});
}
