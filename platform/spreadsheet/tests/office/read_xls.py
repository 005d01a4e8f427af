"""Prints what a saved .xls file holds, as JSON, read by xlrd (not by the office that wrote it):
sheets with their visibility, cell values, merged areas, column widths, cell number formats,
hidden rows and row heights (in twips), and the names."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sheet in book.sheets():
    sheets.append({
        "name": sheet.name,
        "visibility": sheet.visibility,
        "cells": [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)],
        "merged": [list(area) for area in sheet.merged_cells],
        "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
        "formats": {xlrd.cellname(r, c): book.format_map[book.xf_list[
            sheet.cell_xf_index(r, c)].format_key].format_str
                    for r in range(sheet.nrows) for c in range(sheet.ncols)},
        "hidden_rows": sorted(r for r, info in sheet.rowinfo_map.items() if info.hidden),
        "heights": [sheet.rowinfo_map[r].height if r in sheet.rowinfo_map else None
                    for r in range(sheet.nrows)],
    })
names = {}
for name in book.name_obj_list:
    sheet, top, bottom, left, right = name.area2d(clipped=False)
    names[name.name] = [sheet.name, top, bottom, left, right]
json.dump({"sheets": sheets, "names": names}, sys.stdout, ensure_ascii=False)
