// Times one program run in the page (headless Chromium, the page opened from
// disk) and the peak memory of all the browser's processes during it beyond
// what they held once the page was ready. Prints "seconds peak-KiB base-KiB".
//   node bench/web_measure.mjs PAGE INPUT PROGRAM ARG...
// The input is handed to the page as a file pick, as a user drops it, and
// run through window.quire.run under the name in.pdf; the output's bytes are
// written beside the input as web-out.pdf.
import { createRequire } from "node:module";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, "../web/package.json"));
const { chromium } = require("playwright-core");
const [page_file, input, program, ...args] = process.argv.slice(2);

// Resident memory of Chromium's processes: every process below this one.
function browser_kib() {
  const children = new Map();
  for (const name of readdirSync("/proc").filter((entry) => /^\d+$/.test(entry))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {}
  }
  let total = 0;
  const pending = [...(children.get(process.pid) ?? [])];
  while (pending.length) {
    const pid = pending.pop();
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      total += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
    } catch {}
    pending.push(...(children.get(pid) ?? []));
  }
  return total;
}

const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const page = await browser.newPage();
await page.goto(pathToFileURL(resolve(page_file)).href);
await page.waitForSelector("body[data-ready=yes]");
await page.setInputFiles("#pick", resolve(input));
// The worker starts on the first run; start it before measuring.
await page.evaluate(() => window.quire.run("fitleaf", ["/?"], {}));
await new Promise((done) => setTimeout(done, 500));
const base = browser_kib();
let peak = base;
const sampler = setInterval(() => (peak = Math.max(peak, browser_kib())), 20);
const started = process.hrtime.bigint();
const result = await page.evaluate(
  async ({ program, args }) => {
    const bytes = new Uint8Array(await document.getElementById("pick").files[0].arrayBuffer());
    const run = await window.quire.run(program, [...args, "in.pdf", "out.pdf"], { "in.pdf": bytes },
      { transfer: true });
    window.last_output = run.files["out.pdf"];
    return { status: run.status, size: run.files["out.pdf"]?.length ?? 0 };
  },
  { program, args },
);
const seconds = Number(process.hrtime.bigint() - started) / 1e9;
clearInterval(sampler);
peak = Math.max(peak, browser_kib());
if (result.status !== 0) throw new Error(`${program} stopped with status ${result.status}`);
const text = await page.evaluate(() => {
  let text = "";
  for (let i = 0; i < window.last_output.length; i += 32768)
    text += String.fromCharCode(...window.last_output.subarray(i, i + 32768));
  return btoa(text);
});
writeFileSync(join(dirname(input), "web-out.pdf"), Buffer.from(text, "base64"));
await browser.close();
console.log(`${seconds.toFixed(2)} ${peak - base} ${base}`);
