"""Writes a workbook whose sheets each hold one template row of cells with a relative formula,
an absolute one, a constant, a number, a date, a counted text, number formats, borders, fonts,
alignment and conditional formats: on "Below" right under the rows 2-11, on "Apart" one row
further down; "Note" is "Below" with a note on the row, "Noted" with one on row 8, and "Filled"
with values in rows 2 and 6."""
import datetime
import sys

from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, FormulaRule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

book = Workbook()
book.active.title = "Below"
for title in ("Apart", "Note", "Noted", "Filled"):
    book.create_sheet(title)
for sheet in book.worksheets:
    row = 13 if sheet.title == "Apart" else 12
    sheet["A1"] = 3
    cells = ["x", f"=D{row}*2", "=$A$1*2", 1.5, None, "Item1", f"=SUM(B$1:B{row - 1})", 7,
             "=ROW()"]
    for column, value in enumerate(cells, start=1):
        sheet.cell(row, column, value)
    sheet.cell(row, 4).number_format = "0.000"
    sheet.cell(row, 5).number_format = "0.0%"
    sheet.cell(row, 12, datetime.date(2026, 12, 13)).number_format = "DD.MM.YYYY"
    thin, double = Side(style="thin"), Side(style="double")
    for cell in sheet[row][:9]:
        cell.border = Border(top=thin, bottom=double, left=thin, right=thin)
    sheet.cell(row, 2).font = Font(bold=True, italic=True, color="FF0000")
    sheet.cell(row, 3).alignment = Alignment(horizontal="right", vertical="top")
    sheet.conditional_formatting.add(
        f"H{row}:I{row}",
        CellIsRule(operator="greaterThan", formula=["50"],
                   fill=PatternFill(bgColor="FFFF00", fill_type="solid")))
    sheet.conditional_formatting.add(
        f"A{row}:B{row}",
        FormulaRule(formula=[f"$H{row}>5"], fill=PatternFill(bgColor="00FF00", fill_type="solid")))
    sheet.merge_cells(f"J{row}:K{row}")
    sheet.cell(row, 10, "merged")
book["Note"]["A12"].comment = Comment("a note", "tester")
book["Filled"]["C2"] = "old"
book["Filled"]["C6"] = "old"
book["Noted"]["A8"].comment = Comment("an old note", "tester")
book.save(sys.argv[1])
