#pragma once
// The independent readers' comparisons of an exported table with the rows of the statement it
// came from, run on the database file by Python's own sqlite3: what the export tests of the
// archive and its end-to-end road under a virtual X server share.

namespace archive::test_support {

// The rows of Statement on the demo database against the rows a reader finds in the exported
// table, each side brought to one form by the target's rules: "same N" or the first difference.
// Arguments: kind ("sqlite", "dbf", or "csv" for a Paradox table converted by gnumeric), the file,
// the database, the statement, the table (SQLite), and "any" when the rows may come in any order.
inline const char* const CompareExportScript = R"(
import sys, sqlite3, csv, datetime
kind, path, source, statement, table = sys.argv[1:6]
src = sqlite3.connect(source).execute(statement).fetchall()
def day(v):
    return datetime.date(1899, 12, 30) + datetime.timedelta(days=int(v))
def moment(v):
    whole = datetime.datetime(1899, 12, 30) + datetime.timedelta(milliseconds=round(v * 86400000))
    return whole.strftime('%Y/%m/%d %H:%M:%S').replace(' 00:00:00', '')
if kind == 'sqlite':
    got = [tuple(r) for r in sqlite3.connect(path).execute('select * from "%s"' % table)]
    want = [tuple(r) for r in src]
elif kind == 'dbf':
    import dbfread
    t = dbfread.DBF(path)
    got = [tuple(r.values()) for r in t]
    def conv(f, v):
        if f.type == 'C': return '' if v is None else str(v)
        if v is None: return None
        if f.type == 'L': return v != 0
        if f.type == 'D': return day(v)
        if f.decimal_count == 0: return int(v)
        return round(v, 6)
    want = [tuple(conv(f, v) for f, v in zip(t.fields, r)) for r in src]
else:
    rows = list(csv.reader(open(path, encoding='utf-8')))
    types = [h.split(',')[1] for h in rows[0]]
    def conv(t, v):
        if t == 'A': return '' if v is None else str(v)
        if t == 'I' and v is None: return -2147483648.0
        if v is None: return ''
        if t == 'L': return 'TRUE' if v != 0 else 'FALSE'
        if t == '@': return moment(v)
        return float(v)
    def read(t, v):
        return float(v) if t in 'SIN' and v != '' else v
    got = [tuple(read(t, v) for t, v in zip(types, r)) for r in rows[1:]]
    want = [tuple(conv(t, v) for t, v in zip(types, r)) for r in src]
if sys.argv[6:] == ['any']:
    got.sort(key=repr)
    want.sort(key=repr)
if got == want:
    print('same %d' % len(got))
else:
    diff = [(g, w) for g, w in zip(got, want) if g != w][:1]
    print('differ: %d rows read, %d expected; %r' % (len(got), len(want), diff))
)";

// The sheet as xlrd reads it against Statement's rows on the demo database, a header row of the
// column names first: "same N" or the first difference. Dates and Booleans must be cells of
// their kinds, a date shown with its time ("dd.mm.yyyy hh:mm:ss", the cell's number format).
// Arguments: the workbook, the sheet, the database, the statement, the columns' kinds ("date",
// "bool", else as read) joined by commas, and "any" when the rows may come in any order.
inline const char* const CompareSheetScript = R"(
import re, sys, sqlite3, xlrd
path, sheet, source, statement = sys.argv[1:5]
db = sqlite3.connect(source)
cursor = db.execute(statement)
want = [tuple(d[0] for d in cursor.description)] + [tuple(r) for r in cursor.fetchall()]
book = xlrd.open_workbook(path, formatting_info=True)
s = book.sheet_by_name(sheet)
def shown(cell):
    # The office writes the format with a language tag and escapes: [$-409]dd\.mm\.yyyy...
    format = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
    return re.sub(r'^\[\$-[0-9A-Fa-f]+\]', '', format).replace('\\', '').lower()
def read(cell):
    if cell.ctype == xlrd.XL_CELL_EMPTY: return None
    if cell.ctype == xlrd.XL_CELL_BOOLEAN: return ('bool', bool(cell.value))
    if cell.ctype == xlrd.XL_CELL_DATE: return ('date', round(cell.value, 6), shown(cell))
    return cell.value
got = [tuple(read(c) for c in s.row(i)) for i in range(s.nrows)]
kinds = sys.argv[5].split(',')
def conv(k, v):
    if v is None: return None
    if k == 'bool': return ('bool', v != 0)
    if k == 'date': return ('date', round(v, 6), 'dd.mm.yyyy hh:mm:ss')
    return float(v) if isinstance(v, int) else v
want = [want[0]] + [tuple(conv(k, v) for k, v in zip(kinds, r)) for r in want[1:]]
got = [tuple(v for v in r) + (None,) * (len(want[0]) - len(r)) for r in got]
if sys.argv[6:] == ['any']:
    got[1:] = sorted(got[1:], key=repr)
    want[1:] = sorted(want[1:], key=repr)
print('same %d' % (len(got) - 1) if got == want else 'differ %r' % ([(g, w) for g, w in zip(got, want) if g != w][:1] or (len(got), len(want)),))
)";

} // namespace archive::test_support
