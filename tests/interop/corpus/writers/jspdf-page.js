// Two pages as a web application writes them with jsPDF: text, lines, a
// filled box and a curve. Usage: node jspdf-page.js out.pdf
const fs = require("fs");
const { jsPDF } = require("jspdf");

const doc = new jsPDF({ unit: "pt", format: "a4" });
doc.setFontSize(20);
doc.text("A programme for the interoperability corpus", 56, 80);
doc.setFontSize(11);
doc.text(["Minuet in G", "Reel in D", "Chorale"], 56, 120);
doc.setLineWidth(0.25);
doc.line(56, 170, 540, 170);
doc.setDrawColor(0, 0, 0);
doc.setLineWidth(0.1);
for (let line = 0; line < 5; ++line) doc.line(56, 200 + 6 * line, 540, 200 + 6 * line);
doc.setFillColor(200, 30, 30);
doc.rect(56, 260, 120, 40, "F");
doc.setDrawColor(20, 60, 160);
doc.setLineWidth(1.5);
doc.lines([[40, -30, 80, 30, 120, 0]], 200, 300);
doc.addPage();
doc.setTextColor(0, 0, 0);
doc.text("The second page, with a thin frame.", 56, 80);
doc.setLineWidth(0.05);
doc.rect(50, 60, 300, 40);
fs.writeFileSync(process.argv[2], Buffer.from(doc.output("arraybuffer")));
