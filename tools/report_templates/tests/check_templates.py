"""Checks the built protocol templates as xlrd reads them.

check_templates.py FOLDER GOLDEN [--write]

Lists every column width, cell (address, value, number format, the header field a formula
shows), name and sheet of "Report.xls", "ReportP.xls" and "GReport.xls" in FOLDER and compares the
listing with GOLDEN, so that every build gives the same templates; --write writes the listing to
GOLDEN instead. Then checks what the report generator needs of them ("RangeTable" and the header
names "TNumber_*" of both programs) and what a printed protocol needs: no text format on a data
cell that may hold a number, the mean and deviation with their decimals, the time's unit, a
bordered table with bold captions, no page header or footer of the office's, each book's meter
numbers (a single protocol its own meter's, a group protocol one per place, none as "the" number).
Exits 77 (skipped) when the templates were not built (no office).
"""
import os
import re
import struct
import sys

import xlrd
import xlrd.compdoc

BOOKS = ('Report.xls', 'ReportP.xls', 'GReport.xls')
# The header fields of the bench program and those only the archive program adds.
HEADER = ('NumProtokol NumUst EntTest MakerTest Tip Ident Unom Inom ReductRate Diapason Maker '
          'ClassT CenaDel Imax NumCh1 NumCh2 NumCh3 NumCh Total').split()
# The only data field that never holds a number; every other one shows a number as a number.
TEXT_FIELDS = {'Mode'}
PLACES = {'Report.xls': 1, 'ReportP.xls': 1, 'GReport.xls': 3}
# The meter numbers each book shows: a single protocol its one meter's, a group one per place.
NUMBERS_SHOWN = {'Report.xls': {'NumCh'}, 'ReportP.xls': {'NumCh'},
                 'GReport.xls': {'NumCh1', 'NumCh2', 'NumCh3'}}
NUMBER_FIELDS = {'NumCh', 'NumCh1', 'NumCh2', 'NumCh3'}
BIFF_FORMULA, BIFF_HEADER, BIFF_FOOTER = 0x0006, 0x0014, 0x0015
# Sizes of the formula tokens the templates use, after the token byte.
TOKEN_SIZES = {0x21: 2, 0x41: 2, 0x61: 2, 0x22: 3, 0x42: 3, 0x62: 3, 0x19: 3, 0x1E: 2, 0x1D: 1,
               0x1F: 8, 0x16: 0, 0x15: 0, **{op: 0 for op in range(0x03, 0x15)}}
NAME_TOKENS = (0x23, 0x43, 0x63)


def biff_records(path):
    """The (id, body) records of the workbook stream."""
    with open(path, 'rb') as f:
        stream = xlrd.compdoc.CompDoc(f.read()).get_named_stream('Workbook')
    pos = 0
    while pos + 4 <= len(stream):
        kind, size = struct.unpack_from('<HH', stream, pos)
        yield kind, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def formula_names(rgce, names):
    """The workbook names a formula's tokens refer to."""
    found, pos = [], 0
    while pos < len(rgce):
        token = rgce[pos]
        pos += 1
        if token in NAME_TOKENS:
            found.append(names[struct.unpack_from('<H', rgce, pos)[0] - 1])
            pos += 4
        elif token == 0x17:  # a string: its length, its flags, its characters
            pos += 2 + rgce[pos] * (2 if rgce[pos + 1] & 1 else 1)
        elif token in TOKEN_SIZES:
            pos += TOKEN_SIZES[token]
        else:
            break
    return found


def formula_fields(path, book):
    """Cell name -> the header field its formula shows ("TNumber_X" names), of the first sheet."""
    names = [name.name for name in book.name_obj_list]
    fields = {}
    for kind, body in biff_records(path):
        if kind == BIFF_FORMULA:
            row, column = struct.unpack_from('<HH', body)
            size = struct.unpack_from('<H', body, 20)[0]
            shown = {n[len('TNumber_'):] for n in formula_names(body[22:22 + size], names)
                     if n.startswith('TNumber_')}
            if shown:
                fields[xlrd.cellname(row, column)] = ' '.join(sorted(shown))
    return fields


def page_texts(path):
    """The page header and footer texts the workbook holds (an empty record prints nothing)."""
    return [body for kind, body in biff_records(path)
            if kind in (BIFF_HEADER, BIFF_FOOTER) and body.strip(b'\0')]


def listing(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    fields = formula_fields(path, book)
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
                name = xlrd.cellname(row, column)
                shown = ' =' + fields[name] if name in fields else ''
                lines.append('%s %r %s%s' % (name, cell.value, form, shown))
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


def cell_style(book, sheet, row, column):
    """Bold, wrapped, bordered on all four edges (a thin line or stronger, not a hairline)."""
    xf = book.xf_list[sheet.cell_xf_index(row, column)]
    edges = (xf.border.top_line_style, xf.border.bottom_line_style, xf.border.left_line_style,
             xf.border.right_line_style)
    return (book.font_list[xf.font_index].weight >= 700, bool(xf.alignment.text_wrapped),
            all(edge not in (0, 7) for edge in edges))


def table_problems(name, book):
    """A bordered table: bold wrapped captions, each data cell lined too."""
    found = []
    sheet = book.sheet_by_index(0)
    _, top, _, _, _ = book.name_map['rangetable'][0].area2d()
    columns = [c for c in range(sheet.ncols)
               if str(sheet.cell_value(top, c)).startswith('=RxMD_')]
    for column in columns:
        caption = xlrd.cellname(top - 1, column)
        if cell_style(book, sheet, top - 1, column) != (True, True, True):
            found.append('%s: the caption %s is not bold, wrapped and bordered' % (name, caption))
        if not cell_style(book, sheet, top, column)[2]:
            found.append('%s: the data cell %s has no border' % (name, xlrd.cellname(top, column)))
        field = sheet.cell_value(top, column)[len('=RxMD_'):]
        if field == 'TimeS' and not re.search(r'Время, с\b', sheet.cell_value(top - 1, column)):
            found.append('%s: the time caption %s has no unit' % (name, caption))
    return found


def header_problems(name, path, book):
    """The meter numbers the book shows, and the office's page header and footer."""
    found = []
    shown = set(formula_fields(path, book).values()) & NUMBER_FIELDS
    if shown != NUMBERS_SHOWN[name]:
        found.append('%s: shows the meter numbers %s, not %s'
                     % (name, sorted(shown), sorted(NUMBERS_SHOWN[name])))
    # The verdict ("Результат поверки: Годен") of a single protocol's place, on a line of its own:
    # no caption calls it a count of devices.
    fields = formula_fields(path, book)
    verdicts = [cell for cell, field in fields.items() if field == 'Total']
    if PLACES[name] == 1 and len(verdicts) != 1:
        found.append('%s: shows no verdict of its place' % name)
    sheet = book.sheet_by_index(0)
    for cell in verdicts:
        row = int(re.sub('[A-Z]', '', cell)) - 1
        if any(str(value).strip() for value in sheet.row_values(row)):
            found.append('%s: the verdict %s shares its line with a caption' % (name, cell))
    for text in page_texts(path):
        found.append('%s: a page header or footer %r' % (name, text))
    return found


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
        if field not in TEXT_FIELDS and '@' in form:
            found.append('%s: the field %s, which may hold a number, is formatted as text'
                         % (name, field))
        if field.startswith(('MeasureAverage', 'MeasureSKO')) and '0.000' not in form:
            found.append('%s: the field %s shows no three decimals' % (name, field))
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
        path = os.path.join(folder, name)
        book_lines, book = listing(path)
        lines += ['book ' + name] + book_lines
        found += problems(name, book)
        if 'rangetable' in book.name_map:
            found += table_problems(name, book)
        found += header_problems(name, path, book)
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
