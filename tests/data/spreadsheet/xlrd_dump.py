# Prints what the independent reader xlrd sees in a workbook, as JSON, for the tests to compare.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = {"codepage": book.codepage, "sheets": [], "names": []}
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            cells.append({
                "row": r, "col": c, "type": cell.ctype, "value": cell.value,
                "format": book.format_map[xf.format_key].format_str,
                "bold": bool(book.font_list[xf.font_index].bold),
                "halign": xf.alignment.hor_align, "valign": xf.alignment.vert_align,
                "bottom": xf.border.bottom_line_style,
                # 1 where the cell's own attribute counts rather than its style's
                "own": [xf._format_flag, xf._font_flag, xf._alignment_flag, xf._border_flag],
            })
    out["sheets"].append({
        "name": sheet.name, "rows": sheet.nrows, "cols": sheet.ncols, "cells": cells,
        "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
        "heights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
    })
for name in book.name_obj_list:
    entry = {"name": name.name}
    try:
        s, rlo, rhi, clo, chi = name.area2d()
        entry.update(sheet=s.number, firstRow=rlo, lastRow=rhi - 1, firstCol=clo, lastCol=chi - 1)
    except Exception as e:  # not a single area
        entry["error"] = str(e)
    out["names"].append(entry)
json.dump(out, sys.stdout)
