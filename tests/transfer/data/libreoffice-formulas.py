# Writes libreoffice-formulas.xlsx, which make_libreoffice.sh turns into an Excel 97-2003 workbook.
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Sums"
ws.append(["id", "flag", "twice", "label", "positive", "broken"])
for i in range(1, 6):
    r = i + 1
    ws.append([i, i % 2 == 0, "=A%d*2" % r, '="n"&A%d' % r, "=A%d>2" % r, "=1/(A%d-3)" % r])
other = wb.create_sheet("Other")
other.append(["x"])
other.append([True])
wb.save(sys.argv[1])
