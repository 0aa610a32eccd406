#!/usr/bin/env python3
"""Writes the Excel 97-2003 workbooks the import tests read.

workbook.xls is built from the published BIFF8 and compound file layouts: one worksheet "Prices" with a header
row of shared strings, 300 rows of numbers (enough for the stream to live in regular sectors) and a last row
with an RK integer, a date, an inline label and, in row 2, two MULRK integers.
small.xls holds the first 20 rows only, so its stream lives in the mini stream.
broken-chain.xls is workbook.xls with one byte of its sector table changed: the library refuses it.
damaged.xls is small.xls with one byte of a record type changed: the library crashes on it.
Run it from this folder: python3 make_xls.py
"""
import struct

ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF
SECTOR = 512


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def short_string(text):
    return struct.pack("<BB", len(text), 0) + text.encode("latin-1")


def unicode_string(text):
    return struct.pack("<HB", len(text), 0) + text.encode("latin-1")


def workbook_stream(strings, rows):
    font = record(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + short_string("Arial"))
    # Cell style XFs with the General format; freexl looks a cell's XF up to tell dates from numbers.
    xf = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    sst = record(0x00FC, struct.pack("<II", len(strings), len(strings)) + b"".join(unicode_string(s) for s in strings))

    last = len(rows) + 1
    sheet = [bof(0x0010), record(0x0200, struct.pack("<IIHHH", 0, last + 1, 0, 4, 0))]
    for column in range(2):
        sheet.append(record(0x00FD, struct.pack("<HHHI", 0, column, 15, column)))
    for number, (a, b) in enumerate(rows, start=1):
        sheet.append(record(0x0203, struct.pack("<HHHd", number, 0, 15, a)))
        sheet.append(record(0x0203, struct.pack("<HHHd", number, 1, 15, b)))
    # The last row: an integer RK value, a date (XF 16 has a date format), an inline label and a MULRK pair.
    sheet.append(record(0x027E, struct.pack("<HHHI", last, 0, 15, (42 << 2) | 2)))
    sheet.append(record(0x0203, struct.pack("<HHHd", last, 1, 16, 45292.0)))
    sheet.append(record(0x0204, struct.pack("<HHH", last, 2, 15) + unicode_string("Total")))
    sheet.append(record(0x00BD, struct.pack("<HHHIHIH", 1, 2, 15, (7 << 2) | 2, 15, (8 << 2) | 2, 3)))
    sheet.append(record(0x000A))
    sheet = b"".join(sheet)

    def globals_part(sheet_offset):
        parts = [bof(0x0005), record(0x0042, struct.pack("<H", 1200)), record(0x0022, struct.pack("<H", 0)), font]
        parts.append(record(0x041E, struct.pack("<H", 164) + unicode_string("yyyy-mm-dd")))
        parts += [xf] * 16
        parts.append(record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 164, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0)))
        parts.append(record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0) + short_string("Prices")))
        parts += [sst, record(0x000A)]
        return b"".join(parts)

    size = len(globals_part(0))
    return globals_part(size) + sheet


def directory_entry(name, kind, child, start, size):
    encoded = (name + "\0").encode("utf-16-le") if name else b""
    return (encoded.ljust(64, b"\0") + struct.pack("<HBBIII", len(encoded), kind, 1 if name else 0,
                                                   NOSTREAM, NOSTREAM, child)
            + b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16 + struct.pack("<III", start, size, 0))


def compound_file(stream):
    sectors = (len(stream) + SECTOR - 1) // SECTOR
    assert len(stream) >= 4096 and sectors + 2 <= SECTOR // 4
    fat = [FATSECT, ENDOFCHAIN] + [n + 1 for n in range(2, sectors + 1)] + [ENDOFCHAIN]
    fat += [FREESECT] * (SECTOR // 4 - len(fat))
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
              + struct.pack("<109I", 0, *([FREESECT] * 108)))
    directory = (directory_entry("Root Entry", 5, 1, ENDOFCHAIN, 0) + directory_entry("Workbook", 2, NOSTREAM, 2,
                                                                                       len(stream))
                 + directory_entry("", 0, NOSTREAM, 0, 0) * 2)
    return header + struct.pack("<128I", *fat) + directory + stream.ljust(sectors * SECTOR, b"\0")


def mini_compound_file(stream):
    """A workbook under 4096 bytes lives in the mini stream: 64-byte sectors inside the root entry's stream."""
    mini_sectors = (len(stream) + 63) // 64
    container = stream.ljust(mini_sectors * 64, b"\0")
    sectors = (len(container) + SECTOR - 1) // SECTOR
    assert len(stream) < 4096 and sectors + 3 <= SECTOR // 4
    fat = [FATSECT, ENDOFCHAIN, ENDOFCHAIN] + [n + 1 for n in range(3, sectors + 2)] + [ENDOFCHAIN]
    fat += [FREESECT] * (SECTOR // 4 - len(fat))
    minifat = [n + 1 for n in range(mini_sectors - 1)] + [ENDOFCHAIN]
    minifat += [FREESECT] * (SECTOR // 4 - len(minifat))
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
              + struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, 2, 1, ENDOFCHAIN, 0)
              + struct.pack("<109I", 0, *([FREESECT] * 108)))
    directory = (directory_entry("Root Entry", 5, 1, 3, len(container))
                 + directory_entry("Workbook", 2, NOSTREAM, 0, len(stream))
                 + directory_entry("", 0, NOSTREAM, 0, 0) * 2)
    return (header + struct.pack("<128I", *fat) + directory + struct.pack("<128I", *minifat)
            + container.ljust(sectors * SECTOR, b"\0"))


def main():
    rows = [(float(n), n * 1.5) for n in range(1, 301)]
    stream = workbook_stream(["Item", "Price"], rows)
    good = compound_file(stream)
    with open("workbook.xls", "wb") as out:
        out.write(good)
    broken = bytearray(good)
    # One changed byte in the sector table: the workbook's second sector now points past the end of the file.
    broken[SECTOR + 4 * 3 + 1] = 0x10
    with open("broken-chain.xls", "wb") as out:
        out.write(bytes(broken))

    small_stream = workbook_stream(["Item", "Price"], rows[:20])
    small = mini_compound_file(small_stream)
    with open("small.xls", "wb") as out:
        out.write(small)
    # One changed byte turns the inline label of the last row into a second DIMENSIONS record (0x0204 -> 0x0200):
    # the library then writes cells outside what it allocated and crashes.
    damaged = bytearray(small)
    damaged[4 * SECTOR + small_stream.index(struct.pack("<HH", 0x0204, 14))] = 0x00
    with open("damaged.xls", "wb") as out:
        out.write(bytes(damaged))


if __name__ == "__main__":
    main()
