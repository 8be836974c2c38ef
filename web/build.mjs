// Makes the single file quire.html: the page of src/ with the programs'
// WebAssembly, the WASI shim, the worker and pdf.js inline, each packed
// with gzip and written in base64, so that the page needs nothing else and
// works opened straight from disk.
//   node web/build.mjs WASM_FOLDER OUTPUT_FILE program...
// (WASM_FOLDER holds NAME.wasm for each program.)
// The same inputs give the same bytes.
import { readFileSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const [program_folder, output_file, ...programs] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const shim = join(here, "node_modules/@bjorn3/browser_wasi_shim/dist");
const pdfjs = join(here, "node_modules/pdfjs-dist/build");

// The worker's modules by the names they import each other by, each after
// the ones it imports.
const worker_modules = [
  ["wasi_defs.js", join(shim, "wasi_defs.js")],
  ["debug.js", join(shim, "debug.js")],
  ["fd.js", join(shim, "fd.js")],
  ["fs_mem.js", join(shim, "fs_mem.js")],
  ["wasi.js", join(shim, "wasi.js")],
  ["run_program.js", join(here, "src/run_program.js")],
];

// A page opened from disk may start only classic workers, and those cannot
// import modules there; so the worker's modules become one classic script,
// each module a function whose exports are an object the later ones take
// their imports from. It knows the import and export forms these modules use.
function classic_script(modules) {
  const parts = ['"use strict";', "const bundled = {};"];
  for (const [name, file] of modules) {
    const exported = [];
    let text = readFileSync(file, "utf8")
      .replace(/import\s*\*\s*as\s+(\w+)\s+from\s*"\.\/([^"]+)"/g,
        (_, local, from) => `const ${local}=bundled[${JSON.stringify(from)}]`)
      .replace(/import\s*(\w+)\s*,\s*\{([^}]*)\}\s*from\s*"\.\/([^"]+)"/g,
        (_, local, names, from) => `const{default:${local},${renamed(names)}}=bundled[${JSON.stringify(from)}]`)
      .replace(/import\s+(\w+)\s+from\s*"\.\/([^"]+)"/g,
        (_, local, from) => `const{default:${local}}=bundled[${JSON.stringify(from)}]`)
      .replace(/import\s*\{([^}]*)\}\s*from\s*"\.\/([^"]+)"/g,
        (_, names, from) => `const{${renamed(names)}}=bundled[${JSON.stringify(from)}]`)
      .replace(/(^|[;}\s])export\s+(const|let|class|function)\s+(\w+)/g, (_, before, kind, local) => {
        exported.push(`${local}:${local}`);
        return `${before}${kind} ${local}`;
      })
      .replace(/export\s*\{([^}]*)\}/g, (_, names) => {
        for (const item of names.split(",").map((part) => part.trim()).filter(Boolean)) {
          const [local, as] = item.split(/\s+as\s+/);
          exported.push(`${as ?? local}:${local}`);
        }
        return "";
      });
    if (/(^|[;}\s])(import\s*[{*]|export\s)/.test(text)) {
      throw new Error(`${name}: an import or export form not handled`);
    }
    parts.push(`bundled[${JSON.stringify(name)}]=(()=>{${text}\n;return{${exported.join(",")}}})();`);
  }
  return parts.join("\n");
}
function renamed(names) {
  return names.split(",").map((part) => part.trim()).filter(Boolean)
    .map((item) => item.replace(/\s+as\s+/, ":")).join(",");
}

const assets = [
  ...programs.map((name) => [`${name}.wasm`, join(program_folder, `${name}.wasm`)]),
  ["pdf.mjs", join(pdfjs, "pdf.min.mjs")],
  ["pdf.worker.mjs", join(pdfjs, "pdf.worker.min.mjs")],
];

const asset_elements = [...assets, ["worker.js", null]]
  .map(([name, file]) => {
    const bytes = file === null ? Buffer.from(classic_script(worker_modules)) : readFileSync(file);
    const packed = gzipSync(bytes, { level: 9 }).toString("base64");
    return `<script type="application/x-quire-asset" data-asset="${name}">${packed}</script>`;
  })
  .join("\n");
const lists = `<script type="application/json" id="quire-programs">${JSON.stringify(programs)}</script>`;
const page = readFileSync(join(here, "src/page.js"), "utf8");
if (page.includes("</script")) throw new Error("page.js must not hold </script");
const html = readFileSync(join(here, "src/quire.html"), "utf8")
  .replace("<!--quire:assets-->", () => `${lists}\n${asset_elements}`)
  .replace("<!--quire:page-->", () => page);
writeFileSync(output_file, html);
