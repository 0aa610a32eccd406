#!/bin/sh
# Writes the workbooks LibreOffice makes of libreoffice.csv, and LibreOffice's own CSV of each of them, which the
# import tests compare with. Run it from this folder: sh make_libreoffice.sh (needs soffice).
set -e
out=$(mktemp -d)
for kind in xlsx xls; do
    soffice --headless --infilter="CSV:44,34,76,1,,0,false,true,true" --convert-to $kind --outdir "$out" libreoffice.csv
    cp "$out/libreoffice.$kind" .
    soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir "$out/back" "libreoffice.$kind"
    cp "$out/back/libreoffice.csv" "libreoffice.$kind.csv"
done
rm -rf "$out"
# Booleans and formulas, from a workbook openpyxl writes (its formulas are computed by LibreOffice).
out=$(mktemp -d)
python3 libreoffice-formulas.py "$out/libreoffice-formulas.xlsx"
soffice --headless --convert-to xls --outdir "$out" "$out/libreoffice-formulas.xlsx"
cp "$out/libreoffice-formulas.xls" .
soffice --headless --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1" --outdir "$out/back" libreoffice-formulas.xls
cp "$out/back/libreoffice-formulas.csv" libreoffice-formulas.xls.csv
rm -rf "$out"
