// Engraves a score with Verovio into one SVG file per page.
// Usage: node verovio-svg.js score.musicxml out-stem (writes out-stem-1.svg, ...)
const fs = require("fs");
const verovio = require("verovio");

verovio.module.onRuntimeInitialized = () => {
  const toolkit = new verovio.toolkit();
  toolkit.setOptions({ pageWidth: 2100, pageHeight: 2970, scale: 40, adjustPageHeight: false });
  if (!toolkit.loadData(fs.readFileSync(process.argv[2], "utf8"))) {
    console.error("verovio cannot read " + process.argv[2]);
    process.exit(1);
  }
  for (let page = 1; page <= toolkit.getPageCount(); ++page) {
    fs.writeFileSync(process.argv[3] + "-" + page + ".svg", toolkit.renderToSVG(page));
  }
};
