// What the page's tests share: Debian's Chromium driven by playwright-core,
// the page opened from disk, files handed to window.quire.run, and the Linux
// release programs run on the same files for the bytes to compare with.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const top = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const page_file = process.env.QUIRE_PAGE ?? join(top, "build/web/quire.html");
export const native_folder = process.env.QUIRE_PROGRAMS ?? join(top, "build/release/tools");

// Opens the page from disk; every request it makes is kept in `requests`.
export async function open_page() {
  const browser = await chromium.launch({
    executablePath: process.env.QUIRE_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox"],
  });
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  context.on("request", (request) => requests.push(request.url()));
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(pathToFileURL(page_file).href);
  await page.waitForSelector("body[data-ready=yes]");
  return { browser, page, requests, errors };
}

// A run of `program` in the page: {stdout, status, files: name -> Buffer}.
export async function run_in_page(page, program, args, files) {
  const sent = Object.fromEntries(
    Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes).toString("base64")]),
  );
  const result = await page.evaluate(
    async ({ program, args, sent }) => {
      const from_base64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const to_base64 = (bytes) => {
        let text = "";
        for (let i = 0; i < bytes.length; i += 32768)
          text += String.fromCharCode(...bytes.subarray(i, i + 32768));
        return btoa(text);
      };
      const files = Object.fromEntries(
        Object.entries(sent).map(([name, text]) => [name, from_base64(text)]),
      );
      const run = await window.quire.run(program, args, files);
      const written = Object.fromEntries(
        Object.entries(run.files).map(([name, bytes]) => [name, to_base64(bytes)]),
      );
      return { stdout: run.stdout, status: run.status, files: written };
    },
    { program, args, sent },
  );
  result.files = Object.fromEntries(
    Object.entries(result.files).map(([name, text]) => [name, Buffer.from(text, "base64")]),
  );
  return result;
}

// The same run of the Linux program, in a folder of its own.
export function run_native(program, args, files) {
  const folder = mkdtempSync(join(tmpdir(), "quire-web-"));
  try {
    for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
    let stdout;
    let status = 0;
    try {
      stdout = execFileSync(join(native_folder, program), args, { cwd: folder, encoding: "utf8" });
    } catch (error) {
      if (error.status === null || error.status === undefined) throw error;
      stdout = error.stdout;
      status = error.status;
    }
    const written = {};
    for (const name of readdirSync(folder)) {
      if (!(name in files)) written[name] = readFileSync(join(folder, name));
    }
    return { stdout, status, files: written };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The files of a folder of the interoperability corpus, name -> path.
export function corpus_files(corpus, part) {
  const folder = join(corpus, part);
  if (!existsSync(folder)) return [];
  return readdirSync(folder)
    .filter((name) => name.endsWith(".pdf"))
    .sort()
    .map((name) => ({ name: `${part}/${name}`, path: join(folder, name) }));
}
