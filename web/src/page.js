// The page: window.quire.run for scripts, and the buttons that run the
// programs on the dropped files, show their reports, the before and after
// view and the downloads. The programs run in a Web Worker (run_program.js);
// the PDF viewer is pdf.js. Everything the page uses is inline in quire.html.

// --- what the page carries inline -------------------------------------------

// Each asset is a <script type="application/x-quire-asset" data-asset="NAME">
// holding gzip-packed bytes in base64. Nothing is fetched from anywhere.
async function asset_bytes(name) {
  const element = document.querySelector(`script[data-asset="${name}"]`);
  if (element === null) throw new Error(`the page carries no ${name}`);
  const text = atob(element.textContent.trim());
  const packed = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
  const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Blob URLs for JavaScript modules that import each other as "./name.js":
// each module's imports are pointed at the URLs of the others.
async function module_urls(names) {
  const texts = new Map();
  for (const name of names) texts.set(name, new TextDecoder().decode(await asset_bytes(name)));
  const urls = new Map();
  const url_of = (name) => {
    if (urls.has(name)) return urls.get(name);
    if (!texts.has(name)) throw new Error(`no module ${name}`);
    const text = texts
      .get(name)
      .replace(/((?:from|import)\s*)"\.\/([^"]+)"/g, (_, keyword, imported) => `${keyword}"${url_of(imported)}"`);
    const url = URL.createObjectURL(new Blob([text], { type: "text/javascript" }));
    urls.set(name, url);
    return url;
  };
  for (const name of names) url_of(name);
  return urls;
}

const program_names = JSON.parse(document.getElementById("quire-programs").textContent);

// --- the programs -------------------------------------------------------------

const worker_ready = (async () => {
  // A classic worker: a page opened from disk cannot start a module worker.
  const script = new Blob([await asset_bytes("worker.js")], { type: "text/javascript" });
  const worker = new Worker(URL.createObjectURL(script));
  const programs = {};
  for (const name of program_names) programs[name] = await asset_bytes(`${name}.wasm`);
  worker.postMessage({ type: "programs", programs });
  // A worker that fails to start fails every run waiting on it.
  worker.onerror = (event) => {
    for (const [id, waiting] of pending) {
      pending.delete(id);
      waiting.reject(new Error(`the programs could not start: ${event.message}`));
    }
  };
  return worker;
})();

const pending = new Map();
let next_run_id = 1;

// Runs one program as the console runs it: `args` as on the command line,
// `files` the files of its folder (name -> Uint8Array or ArrayBuffer).
// Resolves to {stdout, status, files}, files being the files the run wrote.
// `options.on_line` hears each line as it is printed; `options.transfer`
// hands the files' buffers to the worker instead of copying them.
async function run(program, args, files = {}, options = {}) {
  if (!program_names.includes(program)) throw new Error(`no program ${program}`);
  const worker = await worker_ready;
  if (worker.onmessage === null) {
    worker.onmessage = (event) => {
      const message = event.data;
      const waiting = pending.get(message.id);
      if (waiting === undefined) return;
      if (message.type === "line") {
        if (waiting.on_line) waiting.on_line(message.text);
      } else {
        pending.delete(message.id);
        waiting.resolve({ stdout: message.stdout, status: message.status, files: message.files });
      }
    };
  }
  const id = next_run_id++;
  const sent = {};
  const transfer = [];
  for (const [name, bytes] of Object.entries(files)) {
    const view = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes);
    sent[name] = view;
    if (options.transfer) transfer.push(view.buffer);
  }
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject, on_line: options.on_line });
    worker.postMessage({ type: "run", id, program, args: args.map(String), files: sent }, transfer);
  });
}

window.quire = { run, programs: program_names.slice() };

// --- pdf.js -------------------------------------------------------------------

let pdfjs_loaded = null;
function pdfjs() {
  if (pdfjs_loaded === null) {
    pdfjs_loaded = (async () => {
      const urls = await module_urls(["pdf.mjs", "pdf.worker.mjs"]);
      // pdf.js's own worker is a module worker, which a page opened from
      // disk cannot start; its work runs on the page instead (a page drawn
      // at a time).
      globalThis.pdfjsWorker = await import(urls.get("pdf.worker.mjs"));
      const library = await import(urls.get("pdf.mjs"));
      library.GlobalWorkerOptions.workerSrc = urls.get("pdf.worker.mjs");
      return library;
    })();
  }
  return pdfjs_loaded;
}

// A document of pdf.js from a copy of the bytes (pdf.js takes what it is
// given), made at once: the bytes may go to the worker next.
async function open_document(bytes) {
  const data = bytes.slice();
  const library = await pdfjs();
  return library.getDocument({ data, isEvalSupported: false, disableFontFace: false }).promise;
}

// Gives back what pdf.js holds of a document (its loading task owns it).
function close_document(document) {
  return document.loadingTask.destroy();
}

// The number of pages of a PDF file, or null if pdf.js cannot tell.
async function page_count(bytes) {
  try {
    const document = await open_document(bytes);
    const count = document.numPages;
    await close_document(document);
    return count;
  } catch {
    return null;
  }
}

// --- the fixes ------------------------------------------------------------------

const $ = (id) => document.getElementById(id);
const entries = [];

// The width option of widerule in points, from the field and its unit.
function width_in_points() {
  const value = Number($("width").value.trim().replace(",", "."));
  if (!Number.isFinite(value) || value <= 0) return null;
  const points = $("unit").value === "mm" ? (value * 72) / 25.4 : value;
  let text = points.toFixed(4).replace(/0+$/, "").replace(/\.$/, "");
  if (text.startsWith("0.")) text = text.slice(1);
  return text;
}

// The programs each file goes through, in order, with their options.
function chosen_steps() {
  const steps = [["fitleaf", []]];
  const find = $("find").value;
  if (find !== "") {
    const replace = $("replace").value;
    steps.push(["seekswap", [`/fs${find}`, replace === "" ? "/rn" : `/rs${replace}`]]);
  }
  if ($("thinrule").checked) steps.push(["thinrule", []]);
  if ($("widen").checked || $("black").checked) {
    const width = width_in_points();
    if (width === null) throw new Error("The minimum line width must be a number above 0.");
    steps.push(["widerule", [`/w${width}`, ...($("black").checked ? ["/k"] : [])]]);
  }
  return steps;
}

function result_name(name) {
  const stem = name.replace(/\.pdf$/i, "");
  return `${stem}-fixed.pdf`;
}

function add_files(file_list) {
  for (const file of file_list) {
    const item = document.createElement("li");
    item.className = "file";
    item.innerHTML =
      '<div class="head"><span class="name"></span> <span class="state">waiting</span> ' +
      '<a class="download" hidden>Download</a> <button class="view" hidden>Before and after</button></div>' +
      '<pre class="report"></pre>';
    item.querySelector(".name").textContent = file.name;
    $("files").append(item);
    const entry = { file, item, result: null, original: null };
    item.querySelector(".view").onclick = () => show_view(entry);
    entries.push(entry);
  }
  $("go").disabled = entries.length === 0;
}

function show_lines(entry, text) {
  const report = entry.item.querySelector(".report");
  for (const line of text.split("\n")) {
    const span = document.createElement("span");
    if (line.startsWith("ERROR")) span.className = "error";
    span.textContent = `${line}\n`;
    report.append(span);
  }
}

async function fix_entry(entry, steps) {
  const state = entry.item.querySelector(".state");
  entry.item.querySelector(".report").textContent = "";
  entry.item.classList.remove("failed", "done");
  const name = entry.file.name;
  entry.original = new Uint8Array(await entry.file.arrayBuffer());
  // The page count, for the progress of the programs after fitleaf: read
  // by pdf.js from fitleaf's output (a file in the profile, which it always
  // reads) while the next program runs; fitleaf itself reports no pages.
  let pages = null;
  let current = { name, bytes: entry.original };
  const stem = name.replace(/\.pdf$/i, "");
  for (const [index, [program, options]] of steps.entries()) {
    const output = index === steps.length - 1 ? result_name(name) : `${stem}-${program}.pdf`;
    const step = `${program} (step ${index + 1} of ${steps.length})`;
    state.textContent = `${step}…`;
    const on_line = (line) => {
      const page = /^Page (\d+)/.exec(line);
      if (page) state.textContent = `${step}: page ${page[1]}${pages ? ` of ${pages}` : ""}`;
    };
    const is_first = index === 0;
    const result = await run(program, [...options, current.name, output],
      { [current.name]: is_first ? current.bytes.slice() : current.bytes },
      { on_line, transfer: true });
    show_lines(entry, result.stdout);
    const error = result.stdout.split("\n").find((line) => line.startsWith("ERROR"));
    if (result.status !== 0 || result.files[output] === undefined) {
      state.textContent = error || `${program} stopped with status ${result.status}`;
      entry.item.classList.add("failed");
      entry.result = null;
      return;
    }
    current = { name: output, bytes: result.files[output] };
    if (pages === null && index < steps.length - 1) {
      page_count(current.bytes).then((count) => (pages = count));
    }
  }
  entry.result = { name: current.name, bytes: current.bytes };
  state.textContent = "done";
  entry.item.classList.add("done");
  const link = entry.item.querySelector(".download");
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([current.bytes], { type: "application/pdf" }));
  link.download = current.name;
  link.textContent = `Download ${current.name}`;
  link.hidden = false;
  entry.item.querySelector(".view").hidden = false;
}

async function fix_all() {
  let steps;
  try {
    steps = chosen_steps();
  } catch (error) {
    $("message").textContent = error.message;
    return;
  }
  $("message").textContent = "";
  $("go").disabled = true;
  for (const entry of entries) {
    try {
      await fix_entry(entry, steps);
    } catch (error) {
      entry.item.querySelector(".state").textContent = `ERROR - ${error.message}`;
      entry.item.classList.add("failed");
    }
  }
  $("go").disabled = false;
  $("download-all").disabled = !entries.some((entry) => entry.result);
  $("message").textContent = "All files done.";
}

// --- downloads -----------------------------------------------------------------

// A zip archive of the files as they are (stored, not compressed).
const crc_table = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = crc_table[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
function zip_archive(files) {
  const parts = [];
  const directory = [];
  let offset = 0;
  const header = (size) => new DataView(new ArrayBuffer(size));
  for (const { name, bytes } of files) {
    const encoded = new TextEncoder().encode(name);
    const crc = crc32(bytes);
    const local = header(30);
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, 20, true);
    local.setUint16(6, 0x0800, true);  // names in UTF-8
    local.setUint16(12, 0x0021, true);  // 1980-01-01
    local.setUint32(14, crc, true);
    local.setUint32(18, bytes.length, true);
    local.setUint32(22, bytes.length, true);
    local.setUint16(26, encoded.length, true);
    const central = header(46);
    central.setUint32(0, 0x02014b50, true);
    central.setUint16(4, 20, true);
    central.setUint16(6, 20, true);
    central.setUint16(8, 0x0800, true);
    central.setUint16(14, 0x0021, true);
    central.setUint32(16, crc, true);
    central.setUint32(20, bytes.length, true);
    central.setUint32(24, bytes.length, true);
    central.setUint16(28, encoded.length, true);
    central.setUint32(42, offset, true);
    parts.push(local, encoded, bytes);
    directory.push(central, encoded);
    offset += 30 + encoded.length + bytes.length;
  }
  const size = directory.reduce((sum, part) => sum + part.byteLength, 0);
  const end = header(22);
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...parts, ...directory, end], { type: "application/zip" });
}

function download_all() {
  const files = entries.filter((entry) => entry.result).map((entry) => entry.result);
  const link = document.createElement("a");
  link.href = URL.createObjectURL(zip_archive(files));
  link.download = "quire-results.zip";
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// --- before and after ------------------------------------------------------------

const view = { entry: null, before: null, after: null, rendering: Promise.resolve() };

async function show_view(entry) {
  if (view.entry !== entry) {
    if (view.before) await close_document(view.before);
    if (view.after) await close_document(view.after);
    view.entry = entry;
    view.before = await open_document(entry.original);
    view.after = await open_document(entry.result.bytes);
    $("view-page").value = 1;
    $("view-page").max = view.after.numPages;
    $("view-pages").textContent = view.after.numPages;
    $("view-title").textContent = `${entry.file.name} and ${entry.result.name}`;
  }
  $("view").hidden = false;
  await draw_view();
}

async function draw_page(document, canvas, number, scale) {
  if (number > document.numPages) {
    canvas.width = canvas.height = 0;
    return;
  }
  const page = await document.getPage(number);
  const viewport = page.getViewport({ scale });
  canvas.width = Math.ceil(viewport.width);
  canvas.height = Math.ceil(viewport.height);
  await page.render({ canvas, canvasContext: canvas.getContext("2d"), viewport }).promise;
}

function draw_view() {
  view.rendering = view.rendering.then(async () => {
    if (!view.entry) return;
    const number = Math.max(1, Math.floor(Number($("view-page").value) || 1));
    const scale = Number($("zoom").value) / 100;
    await Promise.all([
      draw_page(view.before, $("before"), number, scale),
      draw_page(view.after, $("after"), number, scale),
    ]);
    $("view").dataset.drawn = `${number}@${scale}`;
  });
  return view.rendering;
}

// --- the controls --------------------------------------------------------------------

$("pick").onchange = (event) => add_files(event.target.files);
const drop = $("drop");
drop.ondragover = (event) => {
  event.preventDefault();
  drop.classList.add("over");
};
drop.ondragleave = () => drop.classList.remove("over");
drop.ondrop = (event) => {
  event.preventDefault();
  drop.classList.remove("over");
  add_files(event.dataTransfer.files);
};
$("go").onclick = fix_all;
$("download-all").onclick = download_all;
$("clear").onclick = () => {
  entries.length = 0;
  $("files").textContent = "";
  $("download-all").disabled = true;
  $("go").disabled = true;
};
$("view-page").onchange = draw_view;
$("zoom").oninput = draw_view;
document.body.dataset.ready = "yes";
