#!/usr/bin/env bash
# Makes the PDF files of this folder again from their sources, with the
# writers that are too heavy to install for every test run (LibreOffice,
# Chromium, MuseScore, R, ImageMagick, Verovio, jsPDF, pypdf); their output is
# kept here. Install them with `scripts/install-deps.sh writers` and the two
# JavaScript writers with `npm ci` in this folder, then run this script and
# commit the files it changes. The tests use the files as they are here.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# LibreOffice Writer and Draw, plain and as PDF/A-2b.
pdfa='{"SelectPdfVersion":{"type":"long","value":"2"}}'
soffice --headless -env:UserInstallation="file://$work/office" --convert-to pdf \
  --outdir plain "$here/letter.fodt" "$here/shapes.fodg" >/dev/null
soffice --headless -env:UserInstallation="file://$work/office" \
  --convert-to "pdf:writer_pdf_Export:$pdfa" --outdir pdfa "$here/letter.fodt" >/dev/null
soffice --headless -env:UserInstallation="file://$work/office" \
  --convert-to "pdf:draw_pdf_Export:$pdfa" --outdir pdfa "$here/shapes.fodg" >/dev/null
cp plain/letter.pdf libreoffice-writer.pdf
cp plain/shapes.pdf libreoffice-draw.pdf
cp pdfa/letter.pdf libreoffice-writer-pdfa.pdf
cp pdfa/shapes.pdf libreoffice-draw-pdfa.pdf

# jsPDF, as a web application uses it.
NODE_PATH="$here/node_modules" node "$here/jspdf-page.js" jspdf.pdf

# Chromium's printer: a page whose heading font may not be embedded, which it
# draws as a Type 3 font.
chromium_print() {
  chromium --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
    --user-data-dir="$work/chromium" --print-to-pdf="$2" "file://$1" 2>/dev/null
}
cp "$here/programme.html" .
/usr/bin/python3 "$here/restricted-font.py" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  restricted.ttf
chromium_print "$work/programme.html" chromium.pdf

# Merges: pdfunite, and pypdf's PdfWriter.append.
pdfunite libreoffice-writer.pdf jspdf.pdf pdfunite.pdf
/usr/bin/python3 - <<'PYTHON'
from pypdf import PdfWriter

merged = PdfWriter()
for name in ("libreoffice-draw.pdf", "chromium.pdf"):
    merged.append(name)
merged.write("pypdf.pdf")
PYTHON

# R's pdf() device.
Rscript "$here/plot.R" r-pdf.pdf

# ImageMagick's own PDF writer (Debian's policy forbids the "PDF" coder; its
# PDF/A coder is the same writer).
convert -size 240x160 gradient:navy-gold -fill black -draw "rectangle 20,20 120,80" \
  -compress Zip -density 72 -units PixelsPerInch PDFA:imagemagick.pdf

# Scores: MuseScore 3, abcm2ps (through ps2pdf, as its users make PDF files),
# Verovio's SVG through rsvg-convert and through Chromium.
QT_QPA_PLATFORM=offscreen musescore3 -o musescore.pdf "$here/minuet.musicxml" >/dev/null 2>&1
abcm2ps -q -O reel.ps "$here/reel.abc"
ps2pdf reel.ps abcm2ps.pdf
NODE_PATH="$here/node_modules" node "$here/verovio-svg.js" "$here/minuet.musicxml" verovio
rsvg-convert -f pdf -o verovio-rsvg.pdf verovio-1.svg
chromium_print "$work/verovio-1.svg" verovio-chromium.pdf

# Ghostscript: a page of staves in every form of black and a few other
# colours; its colour conversions of it and of two scores, to CMYK and to
# ICC-based colour spaces.
ps2pdf -dCompatibilityLevel=1.3 "$here/colours.ps" gs-colours.pdf
convert_colours() {
  gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite "$1" -sOutputFile="$3" "$2"
}
convert_colours -sColorConversionStrategy=CMYK musescore.pdf gs-cmyk-musescore.pdf
convert_colours -sColorConversionStrategy=UseDeviceIndependentColor musescore.pdf \
  gs-icc-musescore.pdf
convert_colours -sColorConversionStrategy=UseDeviceIndependentColor abcm2ps.pdf gs-icc-abcm2ps.pdf
convert_colours -sColorConversionStrategy=UseDeviceIndependentColor gs-colours.pdf \
  gs-icc-colours.pdf

cp ./*.pdf "$here/"
echo "Made again: $(cd "$here" && ls ./*.pdf | tr '\n' ' ')"
