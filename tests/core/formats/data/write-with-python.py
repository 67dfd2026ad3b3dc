#!/usr/bin/python3
"""Writes the table of carte.fods with Python's two workbook writers, as Debian packages them
(python3-openpyxl, python3-xlsxwriter): carte-openpyxl.xlsx and carte-xlsxwriter.xlsx in the
folder given. Run by make-other-writers.sh."""
import datetime
import sys

import openpyxl
import xlsxwriter

HEADER = ["Player", "Squadra", "NAZIONALITÀ", "Year", "Codice figurina", "Price", "In vendita",
          "Data acquisizione", "Numero di maglia", "Note", "Scaffale"]
# The cells as carte.fods holds them: numbers, amounts with two decimals shown, dates shown
# as dd/mm/yyyy, truth values, a text with blanks around it, a note of two lines; None is an
# empty cell, and the row of Nones is the blank row between the second and the third card.
AMOUNT, DATE = "amount", "date"
ROWS = [
    ["Nicolò Barella", "Inter", "Italia", 2021, "PAN-101", "12,5", "Sì",
     (DATE, datetime.date(2024, 3, 1)), 23, "Perché è il capitano", "A1"],
    ["  José Mourinho  ", "Roma", "Portogallo", 2022, "PAN-102", (AMOUNT, 12.5), "no",
     None, None, 'Allenatore; "lo Special One"', None],
    [None] * 11,
    ["Ciro Immobile", "Lazio", "Italia", 2020, "PAN-103", 3, True,
     (DATE, datetime.date(2022, 6, 15)), 17, None, "B2"],
    ["Dino Zoff", "Juventus", "Italia", 1982, "PAN-104", (AMOUNT, 1250), False,
     (DATE, datetime.date(1999, 12, 31)), 1, "Campione del mondo\n1982", None],
]


def with_openpyxl(path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Carte"
    sheet.append(HEADER)
    for r, row in enumerate(ROWS, start=2):
        for c, value in enumerate(row, start=1):
            if value is None:
                continue
            cell = sheet.cell(row=r, column=c)
            if isinstance(value, tuple):
                kind, value = value
                cell.number_format = "0.00" if kind == AMOUNT else "dd/mm/yyyy"
            cell.value = value
    book.save(path)


def with_xlsxwriter(path):
    book = xlsxwriter.Workbook(path)
    sheet = book.add_worksheet("Carte")
    formats = {AMOUNT: book.add_format({"num_format": "0.00"}),
               DATE: book.add_format({"num_format": "dd/mm/yyyy"})}
    sheet.write_row(0, 0, HEADER)
    for r, row in enumerate(ROWS, start=1):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, tuple):
                kind, value = value
                if kind == DATE:
                    sheet.write_datetime(r, c, datetime.datetime.combine(value, datetime.time()), formats[kind])
                else:
                    sheet.write_number(r, c, value, formats[kind])
            elif isinstance(value, bool):
                sheet.write_boolean(r, c, value)
            elif isinstance(value, str):
                sheet.write_string(r, c, value)
            else:
                sheet.write_number(r, c, value)
    book.close()


if __name__ == "__main__":
    folder = sys.argv[1]
    with_openpyxl(folder + "/carte-openpyxl.xlsx")
    with_xlsxwriter(folder + "/carte-xlsxwriter.xlsx")
