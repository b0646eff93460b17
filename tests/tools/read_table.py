#!/usr/bin/python3
"""Prints an .xlsx (read with openpyxl) or a .csv (UTF-8 with its byte-order mark) as JSON:
{"rows": [[cell, ...], ...], "widths": [...], "bold_header": bool, "bom": bool}. Cells are
text; numbers are written as Python shows an int or a float; empty cells are "".
Independent of the program: the tests use it to read back what the program wrote."""
import csv
import io
import json
import sys


def cell_text(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    rows = [[cell_text(v) for v in row] for row in sheet.iter_rows(values_only=True)]
    widths = [sheet.column_dimensions[get_column_letter(i + 1)].width
              for i in range(sheet.max_column)]
    bold = all(c.font.bold for c in sheet[1])
    types = [[c.data_type for c in row] for row in sheet.iter_rows()]
    return {"rows": rows, "widths": widths, "bold_header": bold, "types": types,
            "sheet": sheet.title}


def read_csv(path):
    raw = open(path, "rb").read()
    text = raw.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return {"rows": rows, "bom": raw.startswith(b"\xef\xbb\xbf"),
            "crlf": b"\n" not in raw.replace(b"\r\n", b"")}


def main():
    path = sys.argv[1]
    table = read_xlsx(path) if path.lower().endswith(".xlsx") else read_csv(path)
    json.dump(table, sys.stdout, ensure_ascii=False)


main()
