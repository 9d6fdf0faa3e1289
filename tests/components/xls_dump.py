# Prints an .xls file as xlrd reads it: sheet names, and for the first sheet
# every cell's text and each column's hidden flag, as JSON.
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
print(json.dumps({
    "sheets": book.sheet_names(),
    "rows": [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)],
    "hidden": [bool(sheet.colinfo_map[c].hidden) if c in sheet.colinfo_map else False
               for c in range(sheet.ncols)],
    "types": sorted({sheet.cell_type(r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)}),
}))
