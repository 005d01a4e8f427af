"""Writes the office tests' template workbook: two sheets, option cells, a formula, an array
formula, a merged area and a workbook name, as an independent program would."""
import sys

from openpyxl import Workbook
from openpyxl.workbook.defined_name import DefinedName

book = Workbook()
report = book.active
report.title = "Report"
report["A1"] = "autosafe; onlyvalues"
report["A2"] = "ROWSFIT;COLSFIT"
report["B4"] = 21
report["C4"] = "=B4*2"
report["B5"] = "Счётчик"
report["B7"] = "merged"
report.merge_cells("B7:C8")
extra = book.create_sheet("Extra")
extra["A1"] = "second sheet"
# An array formula over two cells with a text result.
extra["A3"] = "=UPPER(A1)"
extra.formula_attributes["A3"] = {"t": "array", "ref": "A3:A4"}
book.defined_names.append(DefinedName("RangeTable", attr_text="Report!$B$4:$D$6"))
book.save(sys.argv[1])
