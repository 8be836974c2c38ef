// The page in headless Chromium, opened from disk: window.quire.run gives
// the Linux programs' standard output, status and files byte for byte; the
// buttons give the console's result; refused files show their ERROR line and
// the next file still runs; the before and after view draws; the page makes
// no request beyond itself.
//   node --test web/tests/   (after scripts/web.sh and the release build)
// QUIRE_CORPUS names the interoperability corpus folder the tests build
// (default: the sanitizer build's).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync, existsSync } from "node:fs";
import { join, basename } from "node:path";
import { createServer } from "node:http";
import { execFileSync } from "node:child_process";
import { top, page_file, open_page, run_in_page, run_native, corpus_files } from "./browser.mjs";

const corpus = process.env.QUIRE_CORPUS ?? join(top, "build/asan/interop-corpus");
const examples = join(top, "examples");

let session;
before(async () => {
  session = await open_page();
});
after(async () => {
  await session?.browser.close();
});

// Runs a case in the page and natively and compares everything.
async function same_as_console(program, args, files, label) {
  const native = run_native(program, args, files);
  const web = await run_in_page(session.page, program, args, files);
  assert.equal(web.stdout, native.stdout, `${label}: standard output`);
  assert.equal(web.status, native.status, `${label}: exit status`);
  assert.deepEqual(Object.keys(web.files).sort(), Object.keys(native.files).sort(), `${label}: files`);
  for (const [name, bytes] of Object.entries(native.files)) {
    assert.ok(bytes.equals(web.files[name]), `${label}: ${name} differs`);
  }
}

const example_score = readFileSync(join(examples, "score.pdf"));
const example_data = Object.fromEntries(
  readdirSync(examples)
    .filter((name) => name.endsWith(".dat"))
    .map((name) => [name, readFileSync(join(examples, name))]),
);

// Options of each program, run on each file they fit.
const edits = [
  ["thinrule", []],
  ["widerule", ["/w.4", "/k"]],
  ["widerule", ["/w.25", "/p2"]],
  ["seekswap", ['/fs" w"', '/rs" w "']],
  ["seekswap", ["/fsRG", "/rn", "/o2"]],
];

test("every program and option gives the console's output", async () => {
  assert.ok(existsSync(corpus), `no corpus at ${corpus}: run the interoperability tests first`);
  // fitleaf on the files of every writer and form, refused ones included.
  const to_fit = ["original", "derived", "today", "generated", "kept"].flatMap((part) =>
    corpus_files(corpus, part),
  );
  const in_profile = ["profile", "fitted"].flatMap((part) => corpus_files(corpus, part));
  assert.ok(to_fit.length > 20 && in_profile.length > 20, "the corpus is complete");
  const cases = [];
  for (const { name, path } of to_fit) cases.push(["fitleaf", [], name, path]);
  for (const { name, path } of in_profile) {
    for (const [program, options] of edits) cases.push([program, options, name, path]);
    cases.push(["takeleaf", [], name, path]);
  }
  for (const [program, options] of edits) cases.push([program, options, "score.pdf", null]);
  for (const [program, options, name, path] of cases) {
    const bytes = path === null ? example_score : readFileSync(path);
    const file = basename(name);
    const output = program === "takeleaf" ? [] : ["out.pdf"];
    await same_as_console(program, [...options, file, ...output], { [file]: bytes },
      `${program} ${options.join(" ")} ${name}`);
  }
  // The examples: page data out and in again, a file that already fits,
  // and the errors of the command line.
  await same_as_console("takeleaf", ["/p2", "score.pdf"], { "score.pdf": example_score }, "takeleaf /p2");
  await same_as_console("putleaf", ["score.pdf", "out.pdf"], { "score.pdf": example_score, ...example_data },
    "putleaf");
  await same_as_console("fitleaf", ["score.pdf", "out.pdf"], { "score.pdf": example_score }, "fitleaf copy");
  // Every program of the list the build makes them from.
  const listed = readFileSync(join(top, "tools/programs.txt"), "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "" && !line.startsWith("#"))
    .map((line) => line.split(/\s+/)[0]);
  assert.deepEqual(await session.page.evaluate(() => window.quire.programs), listed);
  for (const program of listed) {
    await same_as_console(program, [], {}, `${program} without arguments`);
    await same_as_console(program, ["/?"], {}, `${program} help`);
  }
  await same_as_console("widerule", ["/w.4", "missing.pdf", "out.pdf"], {}, "a missing input");
});

test("the buttons fix dropped files as fitleaf then widerule do on the console", async () => {
  const { page } = session;
  const encrypted = corpus_files(corpus, "derived").find((file) => file.name.includes("encrypted"));
  const dropped = [
    { name: "score.pdf", bytes: example_score },
    { name: "not-a-pdf.pdf", bytes: Buffer.from("just some text\n") },
    { name: basename(encrypted.path), bytes: readFileSync(encrypted.path) },
    // Cut short in its first dictionary: nothing for fitleaf to mend.
    { name: "damaged.pdf", bytes: example_score.subarray(0, 300) },
    // A MuseScore score, as a musician would drop it.
    { name: "musescore.pdf", bytes: readFileSync(join(top, "tests/interop/corpus/writers/musescore.pdf")) },
  ];
  await page.evaluate(() => document.getElementById("clear").click());
  await page.setInputFiles("#pick", dropped.map(({ name, bytes }) => ({ name, mimeType: "application/pdf", buffer: bytes })));
  await page.uncheck("#thinrule");
  await page.fill("#width", ".4");
  await page.check("#black");
  // Every progress text each file shows while it runs.
  await page.evaluate(() => {
    window.progress_texts = new Map();
    new MutationObserver(() => {
      document.querySelectorAll("#files li").forEach((item, index) => {
        const texts = window.progress_texts.get(index) ?? [];
        const text = item.querySelector(".state").textContent;
        if (texts.at(-1) !== text) texts.push(text);
        window.progress_texts.set(index, texts);
      });
    }).observe(document.getElementById("files"), { subtree: true, childList: true, characterData: true });
  });
  await page.click("#go");
  await page.waitForSelector("#message:has-text('All files done.')", { timeout: 120000 });
  const progress = await page.evaluate(() => Object.fromEntries(window.progress_texts));

  // The console's result of the same steps.
  const console_result = (bytes) => {
    const fitted = run_native("fitleaf", ["in.pdf", "fit.pdf"], { "in.pdf": bytes });
    return run_native("widerule", ["/w.4", "/k", "fit.pdf", "out.pdf"], { "fit.pdf": fitted.files["fit.pdf"] });
  };
  const items = page.locator("#files li");
  assert.equal(await items.count(), dropped.length);
  let expected;
  for (const index of [0, dropped.length - 1]) {
    expected = console_result(dropped[index].bytes);
    const item = items.nth(index);
    assert.equal(await item.locator(".state").textContent(), "done");
    // Each step shows, fitleaf's too, and a page count only once known, right.
    const texts = progress[index];
    assert.ok(texts.includes("fitleaf (step 1 of 2)…"), texts.join(" | "));
    assert.ok(texts.includes("widerule (step 2 of 2)…"), texts.join(" | "));
    const info = execFileSync("pdfinfo", ["fd://0"], { input: expected.files["out.pdf"], encoding: "utf8" });
    const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
    for (const text of texts) {
      const shown = / of (\d+)$/.exec(text);
      if (shown) assert.equal(Number(shown[1]), pages, text);
    }
    const report = await item.locator(".report").textContent();
    assert.ok(report.includes(expected.stdout.split("\n").find((line) => line.startsWith("Page 1:"))));
    const [download] = await Promise.all([page.waitForEvent("download"), item.locator(".download").click()]);
    assert.equal(download.suggestedFilename(), `${dropped[index].name.replace(/\.pdf$/, "")}-fixed.pdf`);
    const bytes = readFileSync(await download.path());
    assert.ok(bytes.equals(expected.files["out.pdf"]), "the download is the console's output");
  }
  // Each refused file shows fitleaf's ERROR line beside it.
  for (let index = 1; index < dropped.length - 1; ++index) {
    const item = items.nth(index);
    const native = run_native("fitleaf", [dropped[index].name, "out.pdf"], { [dropped[index].name]: dropped[index].bytes });
    const error = native.stdout.split("\n").find((line) => line.startsWith("ERROR"));
    assert.ok(error, `fitleaf refuses ${dropped[index].name}`);
    assert.equal(await item.locator(".state").textContent(), error);
    assert.ok((await item.locator(".report .error").allTextContents()).some((text) => text.trim() === error));
  }
  // All results at once: a zip archive holding the two results.
  const [archive] = await Promise.all([page.waitForEvent("download"), page.click("#download-all")]);
  const zip = readFileSync(await archive.path());
  assert.equal(zip.readUInt32LE(0), 0x04034b50);
  assert.ok(zip.includes(console_result(example_score).files["out.pdf"]));
  assert.ok(zip.includes(expected.files["out.pdf"]));

  // The before and after view: drawn, and different where lines got wider.
  await items.nth(0).locator(".view").click();
  await page.waitForSelector("#view[data-drawn]");
  // Zoomed in, where a thin line is thinner than the wide one on screen too.
  await page.fill("#zoom", "300");
  await page.waitForSelector("#view[data-drawn='1@3']");
  const pixels = await page.evaluate(() =>
    ["before", "after"].map((id) => {
      const canvas = document.getElementById(id);
      const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      // Ink: how dark each pixel is, added up (the canvas is clear where
      // nothing is painted).
      let ink = 0;
      for (let i = 0; i < data.length; i += 4) ink += (data[i + 3] * (255 - data[i])) / 255;
      return { ink: Math.round(ink), width: canvas.width };
    }),
  );
  assert.ok(pixels[0].width > 100 && pixels[0].ink > 1000, "the page before is drawn");
  assert.ok(pixels[1].ink > pixels[0].ink, `wider lines paint more: ${JSON.stringify(pixels)}`);
  const shot = await page.locator("#view .sides").screenshot({ path: process.env.QUIRE_SCREENSHOT });
  // A blank view of this size packs to a few hundred bytes.
  assert.ok(shot.length > 5000, "the screenshot is not blank");
  // The view goes over to another file, letting go of the first one's.
  await page.evaluate(() => delete document.getElementById("view").dataset.drawn);
  await items.nth(dropped.length - 1).locator(".view").click();
  await page.waitForSelector("#view[data-drawn]");
  assert.match(await page.locator("#view-title").textContent(), /^musescore\.pdf and /);
});

test("the page makes no request beyond itself", () => {
  const outside = session.requests.filter((url) => !/^(file|blob|data):/.test(url));
  assert.deepEqual(outside, []);
  assert.deepEqual(session.errors, []);
});

test("the same page served from a folder runs the programs", async () => {
  // A server on the loopback address for this test alone.
  const server = createServer((request, response) => {
    response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    response.end(readFileSync(page_file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const page = await session.browser.newPage();
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/quire.html`);
    await page.waitForSelector("body[data-ready=yes]");
    const args = ["/w.4", "/k", "score.pdf", "out.pdf"];
    const web = await run_in_page(page, "widerule", args, { "score.pdf": example_score });
    const native = run_native("widerule", args, { "score.pdf": example_score });
    assert.equal(web.stdout, native.stdout);
    assert.ok(web.files["out.pdf"].equals(native.files["out.pdf"]));
  } finally {
    await page.close();
    server.close();
  }
});
