"""Checks the built protocol templates as xlrd reads them.

check_templates.py FOLDER GOLDEN [--write]

Lists every column width, cell (address, value, number format), name and sheet of "Report.xls", "ReportP.xls"
and "GReport.xls" in FOLDER and compares the listing with GOLDEN, so that every build gives the same
templates; --write writes the listing to GOLDEN instead. Then checks what the report generator
needs of them: "RangeTable" and the header names "TNumber_*" of both programs, no text format on a
numeric data cell. Exits 77 (skipped) when the templates were not built (no office).
"""
import os
import sys

import xlrd

BOOKS = ('Report.xls', 'ReportP.xls', 'GReport.xls')
# The header fields of the bench program and those only the archive program adds.
HEADER = ('NumProtokol NumUst EntTest MakerTest Tip Ident Unom Inom ReductRate Diapason Maker '
          'ClassT CenaDel Imax NumCh1 NumCh2 NumCh3 NumCh Total').split()
NUMERIC_FIELDS = set('NumPoint PersentU PersentI U I Angle MeasureMax MeasureMin CountMeasure '
                     'U1 U2 U3 I1 I2 I3'.split())
PLACES = {'Report.xls': 1, 'ReportP.xls': 1, 'GReport.xls': 3}


def listing(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    lines = []
    for sheet in book.sheets():
        lines.append('sheet %s visibility %d' % (sheet.name, sheet.visibility))
        for column, info in sorted(sheet.colinfo_map.items()):
            if column < sheet.ncols:
                lines.append('width %s %d' % (xlrd.colname(column), info.width))
        for row in range(sheet.nrows):
            for column in range(sheet.ncols):
                cell = sheet.cell(row, column)
                if cell.ctype == xlrd.XL_CELL_EMPTY and cell.xf_index == 15:
                    continue
                form = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype == xlrd.XL_CELL_EMPTY and form == 'General':
                    continue
                lines.append('%s %r %s' % (xlrd.cellname(row, column), cell.value, form))
    for name in sorted(book.name_obj_list, key=lambda name: name.name.lower()):
        lines.append('name %s %s' % (name.name, name.result.text))
    return lines, book


def data_cells(book):
    """The data cells of the record row: field name -> number format."""
    sheet = book.sheet_by_index(0)
    _, top, _, left, _ = book.name_map['rangetable'][0].area2d()
    cells = {}
    for column in range(sheet.ncols):
        value = sheet.cell_value(top, column)
        if isinstance(value, str) and value.startswith('=RxMD_'):
            xf = book.xf_list[sheet.cell_xf_index(top, column)]
            cells[value[len('=RxMD_'):]] = book.format_map[xf.format_key].format_str
    return cells, left


def problems(name, book):
    found = []
    names = {n.name for n in book.name_obj_list}
    for field in HEADER:
        if 'TNumber_' + field not in names:
            found.append('%s: no name TNumber_%s' % (name, field))
    if 'RangeTable' not in names:
        return found + ['%s: no range RangeTable' % name]
    cells, left = data_cells(book)
    if left != 0:
        found.append('%s: RangeTable does not start in the service column' % name)
    for field, form in cells.items():
        if field in NUMERIC_FIELDS and '@' in form:
            found.append('%s: the numeric field %s is formatted as text' % (name, field))
    for place in range(1, PLACES[name] + 1):
        for field in ('MeasureAverage%d' % place, 'MeasureSKO%d' % place):
            if field not in cells:
                found.append('%s: no column %s' % (name, field))
    return found


def main():
    folder, golden = sys.argv[1], sys.argv[2]
    if not all(os.path.exists(os.path.join(folder, name)) for name in BOOKS):
        print('the protocol templates were not built (no office)')
        return 77
    lines, found = [], []
    for name in BOOKS:
        book_lines, book = listing(os.path.join(folder, name))
        lines += ['book ' + name] + book_lines
        found += problems(name, book)
    text = '\n'.join(lines) + '\n'
    if '--write' in sys.argv[3:]:
        with open(golden, 'w', encoding='utf-8') as out:
            out.write(text)
    else:
        with open(golden, encoding='utf-8') as expected:
            if expected.read() != text:
                found.append('the templates differ from %s; the listing now:\n%s' % (golden, text))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
