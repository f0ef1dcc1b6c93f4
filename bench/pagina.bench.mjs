// The browser page's speed as a phone meets it: Debian's Chromium, headless, on the loopback only,
// 412 x 915 CSS pixels at a pixel ratio of 2.625, touch.
//   node --experimental-websocket bench/pagina.bench.mjs PAGE_FOLDER [--runs N] [--desktop BUILD]
//        [--only frames|start|rest] [--rest SECONDS] [--throttle RATE]
// - frames: the recorded won game (docs/scripts/vittoria.txt, scene changes and all) on a fresh
//   store, one of its frames in each of the page's, as fast as the browser asks for frames; every
//   frame's length after the first, and what the slowest ones were doing; with --throttle, the
//   page's processor slowed RATE times (DevTools' CPU throttling, as for a slow phone), the
//   floor page too;
// - first frame: from the navigation to the first frame on the canvas, cold (a fresh profile,
//   nothing cached) and warm (a second visit, from the service worker's cache), N runs each;
//   with --desktop, in the same rounds, the window program's launch to its first frame, measured
//   from the outside by BUILD/mz_xprobe (needs an X display: scripts/bench --web gives it one);
// - download: what the page's files weigh compressed (the build's dimensioni.txt), set against
//   what the page actually fetched;
// - rest: the CPU of the whole browser (every process and thread) over SECONDS (default 60) with
//   the game at rest on a fresh profile's consent screen, then on the menu with its music and
//   without, beside a still page (the floor page after its first frame), N rounds in turns.
// It reports figures and fails (status 1) only when the page itself fails.
import { execFile } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { kChromium, launch, serve } from "../tests/web/chromium.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const kWidth = 412, kHeight = 915, kRatio = 2.625;
// The frame length the page should stay under after its first frame.
const kLongMs = 50;
const kSlowest = 8;
const kShowingMs = 1000;

const args = process.argv.slice(2);
let pageFolder, desktop, runs = 7, only, restSeconds = 60, throttle = 1;
for (let i = 0; i < args.length; ++i) {
  if (args[i] === "--runs") runs = Number(args[++i]);
  else if (args[i] === "--throttle") throttle = Number(args[++i]);
  else if (args[i] === "--rest") restSeconds = Number(args[++i]);
  else if (args[i] === "--only") only = args[++i];
  else if (args[i] === "--desktop") desktop = path.resolve(args[++i]);
  else pageFolder = path.resolve(args[i]);
}
if (!pageFolder || !Number.isInteger(runs) || runs < 1) {
  console.error("usage: pagina.bench.mjs PAGE_FOLDER [--runs N] [--desktop BUILD] " +
    "[--only frames|start|rest] [--rest SECONDS] [--throttle RATE]");
  process.exit(2);
}

const ms = (v) => v.toFixed(1);
// "median (lowest-highest)".
function spread(values, f = ms) {
  if (values.length === 0) return "-";
  const s = [...values].sort((a, b) => a - b);
  return `${f(s[Math.floor((s.length - 1) / 2)])} (${f(s[0])}-${f(s[s.length - 1])})`;
}

const scriptLines = readFileSync(path.join(root, "docs/scripts/vittoria.txt"), "utf8").split("\n");
// The recorded game and the floor page sit beside the page on its own server.
const server = await serve(pageFolder, { "/copioni/": path.join(root, "docs/scripts"),
  "/bench/": path.join(root, "bench") });
const base = server.base;

async function phoneTab(browser, rate = 1) {
  const tab = await browser.tab();
  await tab.emulatePhone(kWidth, kHeight, kRatio);
  if (rate !== 1) await tab.send("Emulation.setCPUThrottlingRate", { rate });
  return tab;
}

// The won game at the page's own pace; throws if the script does not end well.
async function frames() {
  const browser = await launch();
  try {
    const tab = await phoneTab(browser, throttle);
    await tab.navigate(`${base}?script=copioni/vittoria.txt&seed=1&clock=10:30&tempi`);
    await tab.until("document.documentElement.dataset.copione", 900 * throttle, "the script's end");
    const status = await tab.eval("document.documentElement.dataset.copione");
    if (status !== "0")
      throw new Error(`the script ended with status ${status}:\n${tab.console.join("\n")}`);
    const thrown = tab.console.filter((l) => l.startsWith("exception:"));
    if (thrown.length) throw new Error(`the page threw:\n${thrown.join("\n")}`);
    return await tab.eval(`(() => { const p = Module.mzPagina; return { primo: p.primo,
      fotogrammi: p.fotogrammi, piuLungo: p.piuLungo, oltre50: p.oltre50, trattenuti: p.trattenuti,
      copie: p.copie, tempi: p.tempi }; })()`);
  } finally {
    await browser.close();
  }
}

// The floor page (bench/floor_page.html) for as many frames: when each began.
async function floor(count) {
  const browser = await launch();
  try {
    const tab = await phoneTab(browser, throttle);
    await tab.navigate(`${base}bench/floor_page.html?fotogrammi=${count}`);
    await tab.until(`window.inizi && inizi.length >= ${count}`, 600 * throttle, "the floor's frames");
    return await tab.eval("inizi");
  } finally {
    await browser.close();
  }
}

// Sorted values' p-th quantile.
const quantile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];

function reportFrames(f, floorStarts) {
  const t = f.tempi;
  // The time from one frame's start to the next's: what the player sees, work outside the
  // game's frames (the browser's own, a copy to IndexedDB, a collection) included.
  for (let i = 0; i + 1 < t.length; ++i) t[i].intervallo = t[i + 1].inizio - t[i].inizio;
  const gaps = t.slice(0, -1).map((x) => x.intervallo).sort((a, b) => a - b);
  const floorGaps = floorStarts.slice(1).map((s, i) => s - floorStarts[i]).sort((a, b) => a - b);
  const played = (t[t.length - 1].inizio - t[0].inizio) / 1000;
  const works = t.map((x) => x.durata).sort((a, b) => a - b);
  console.log(`frames after the first: ${f.fotogrammi} in ${played.toFixed(1)} s; ` +
    `copies of the store to IndexedDB: ${f.copie}; the floor page: ${floorStarts.length} frames`);
  console.log("| figure | the game | the floor page |\n|---|---|---|");
  console.log(`| longest frame (the page's work in it), ms | **${ms(f.piuLungo)}** | |`);
  console.log(`| frames over ${kLongMs} ms | **${f.oltre50}** | |`);
  console.log(`| frames held for pictures not yet painted | ${f.trattenuti} | |`);
  console.log(`| frame's work, median / 99th centile, ms | ${ms(quantile(works, 0.5))} / ` +
    `${ms(quantile(works, 0.99))} | |`);
  const row = (g) => `${ms(quantile(g, 0.5))} / ${ms(quantile(g, 0.99))} / ${ms(g[g.length - 1])}`;
  console.log(`| start to next start, median / 99th centile / longest, ms | ${row(gaps)} | ${row(floorGaps)} |`);
  const share = (g) => `${g.filter((x) => x > kLongMs).length} (${(100 * g.filter((x) => x > kLongMs).length / g.length).toFixed(2)} %)`;
  console.log(`| starts more than ${kLongMs} ms apart | ${share(gaps)} | ${share(floorGaps)} |`);
  console.log(`| frames a second | ${(t.length / played).toFixed(1)} | ` +
    `${(floorStarts.length / ((floorStarts[floorStarts.length - 1] - floorStarts[0]) / 1000)).toFixed(1)} |`);
  const line = (n) => (n > 0 && n <= scriptLines.length ? scriptLines[n - 1].trim() : "");
  const table = (rows) => {
    console.log("| s after the first | work ms | own ms | to next start ms | pictures | texts | " +
      "slices between | held | scene | script line |");
    console.log("|---|---|---|---|---|---|---|---|---|---|");
    for (const x of rows)
      console.log(`| ${((x.inizio - f.primo) / 1000).toFixed(2)} | ${ms(x.durata)} | ${ms(x.proprio)} | ` +
        `${x.intervallo === undefined ? "-" : ms(x.intervallo)} | ${x.dipinte} | ${x.testi} | ` +
        `${x.fette} | ${x.trattenuto ? "yes" : ""} | ${x.scena} | ${x.riga} \`${line(x.riga)}\` |`);
  };
  console.log(`\nthe ${kSlowest} slowest frames (own: the frame's step and drawing; the rest of ` +
    `its work is slices of work between frames):`);
  table([...t].sort((a, b) => b.durata - a.durata).slice(0, kSlowest));
  console.log(`\nthe ${kSlowest} longest times from a frame's start to the next's:`);
  table([...t].filter((x) => x.intervallo !== undefined).sort((a, b) => b.intervallo - a.intervallo)
    .slice(0, kSlowest));
  // What the pictures and texts held, and what was painted ahead (none before painting ahead).
  const bytes = t.map((x) => x.byte ?? 0);
  const ahead = t.reduce((a, x) => a + (x.anticipate ?? 0), 0);
  const mb = (b) => (b / 1048576).toFixed(1);
  console.log(`\npictures painted ahead: ${ahead}; pictures and texts held: at most ` +
    `${mb(Math.max(...bytes))} MB, at the end ${mb(bytes[bytes.length - 1])} MB`);
  // Each time a scene comes on screen: its first second of frames, where new pictures are
  // wanted at once.
  console.log(`\neach scene as it comes on screen, its first ${kShowingMs / 1000} s of frames:`);
  console.log("| s after the first | scene | frames | work: first frame / longest / total, ms | " +
    "pictures | texts | held |");
  console.log("|---|---|---|---|---|---|---|");
  for (let i = 0; i < t.length; ++i) {
    if (i > 0 && t[i].scena === t[i - 1].scena) continue;
    const shown = t.filter((x, j) => j >= i && x.inizio - t[i].inizio < kShowingMs);
    const sum = (f) => shown.reduce((a, x) => a + f(x), 0);
    console.log(`| ${((t[i].inizio - f.primo) / 1000).toFixed(2)} | ${t[i].scena} | ${shown.length} | ` +
      `${ms(t[i].durata)} / ${ms(Math.max(...shown.map((x) => x.durata)))} / ` +
      `${ms(sum((x) => x.durata))} | ${sum((x) => x.dipinte)} | ${sum((x) => x.testi)} | ` +
      `${sum((x) => (x.trattenuto ? 1 : 0))} |`);
  }
}

// One visit: navigation to the first frame, in ms of the page's own clock (from the navigation's
// start), with when the game's code was ready and when main() began, and whether the service
// worker gave the page.
async function visit(browser) {
  const tab = await phoneTab(browser);
  await tab.navigate(base);
  await tab.until("document.documentElement.dataset.primoFotogramma", 120, "the first frame");
  const v = await tab.eval(`({ primo: Module.mzPagina.primo, avvio: Module.mzPagina.avvio,
    principale: Module.mzPagina.principale,
    controllata: performance.getEntriesByType("navigation")[0].workerStart > 0 })`);
  return { tab, ...v };
}

async function desktopFirstFrame() {
  const { stdout } = await promisify(execFile)(path.join(desktop, "mz_xprobe"), ["--settle", "0",
    "--", path.join(desktop, "mazzetti"), "--store", ":memory:", "--seed", "1"],
  { env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  const m = /^first-frame (\S+)/m.exec(stdout);
  if (!m) throw new Error(`mz_xprobe said no first frame:\n${stdout}`);
  return Number(m[1]);
}

// What the server sent from its `from`th file on: bytes by path.
function sentSince(from) {
  const by = new Map();
  for (const { path: p, bytes } of server.sent.slice(from)) by.set(p, (by.get(p) ?? 0) + bytes);
  return by;
}
const total = (by) => [...by.values()].reduce((a, b) => a + b, 0);

async function firstFrames() {
  const cold = [], warm = [], ready = [], main = [], warmMain = [], desk = [];
  const coldBytes = [], warmBytes = [], floorFirst = [], floorContext = [];
  let coldFiles;
  for (let r = 1; r <= runs; ++r) {
    console.error(`first frame, round ${r} of ${runs}`);
    const browser = await launch();
    try {
      let from = server.sent.length;
      const first = await visit(browser);
      if (first.controllata) throw new Error("a fresh profile's first visit had a service worker");
      cold.push(first.primo);
      ready.push(first.avvio);
      main.push(first.principale);
      // The second visit once the service worker holds every file.
      await first.tab.until(`navigator.serviceWorker.ready.then(() => caches.keys()).then((k) =>
        k.length > 0 && caches.open(k[0]).then((c) => c.keys()).then((e) => e.length >= 8))`, 30,
      "the service worker's cache");
      coldFiles = sentSince(from);
      coldBytes.push(total(coldFiles));
      await first.tab.close();
      from = server.sent.length;
      const second = await visit(browser);
      if (!second.controllata) throw new Error("the second visit had no service worker");
      warm.push(second.primo);
      warmMain.push(second.principale);
      warmBytes.push(total(sentSince(from)));
    } finally {
      await browser.close();
    }
    const floorBrowser = await launch();
    try {
      const tab = await phoneTab(floorBrowser);
      await tab.navigate(`${base}bench/floor_page.html?fotogrammi=1`);
      await tab.until("window.inizi && inizi.length >= 1", 60, "the floor's first frame");
      const f = await tab.eval("({ primo: inizi[0], contesto })");
      floorFirst.push(f.primo);
      floorContext.push(f.contesto);
    } finally {
      await floorBrowser.close();
    }
    if (desktop) desk.push(await desktopFirstFrame());
  }
  console.log(`\nmedians (lowest-highest) of ${runs} rounds, in turns:`);
  console.log("| from | to | ms |\n|---|---|---|");
  console.log(`| navigation, cold (fresh profile) | the game's code ready | ${spread(ready)} |`);
  console.log(`| | main() begins | ${spread(main)} |`);
  console.log(`| | **first frame** | **${spread(cold)}** |`);
  console.log(`| navigation, warm (second visit, service worker's cache) | main() begins | ${spread(warmMain)} |`);
  console.log(`| | **first frame** | **${spread(warm)}** |`);
  console.log(`| navigation to the floor page, cold | its WebGL context made | ${spread(floorContext)} ` +
    "(the time getContext took) |");
  console.log(`| | **first frame** | **${spread(floorFirst)}** |`);
  if (desktop)
    console.log(`| launch of the window program (mazzetti --store :memory:, Splash) | **first frame** | ` +
      `**${spread(desk)}** |`);
  return { coldFiles, coldBytes, warmBytes };
}

function reportDownload({ coldFiles, coldBytes, warmBytes }) {
  const rows = readFileSync(path.join(pageFolder, "dimensioni.txt"), "utf8").trim().split("\n")
    .slice(1).map((l) => l.split(/\s+/));
  const files = rows.filter(([file]) => file !== "total");
  // The page's own address is its index.html.
  const pathsOf = (file) => (file === "index.html" ? ["/", "/index.html"] : ["/" + file]);
  const sentFor = (file) => pathsOf(file).reduce((a, p) => a + (coldFiles.get(p) ?? 0), 0);
  console.log("\nthe page's files, and what the server sent for them on the last cold visit " +
    "(bytes; the page's fetches and its service worker's):");
  console.log("| file | raw | brotli | sent |\n|---|---|---|---|");
  for (const [file, raw, br] of files) console.log(`| ${file} | ${raw} | ${br} | ${sentFor(file)} |`);
  const sum = (i) => files.reduce((a, r) => a + Number(r[i]), 0);
  console.log(`| **total** | ${sum(1)} | **${sum(2)}** | **${files.reduce((a, [f]) => a + sentFor(f), 0)}** |`);
  const known = new Set(files.flatMap(([f]) => pathsOf(f)));
  const unlisted = [...coldFiles.keys()].filter((p) => !known.has(p));
  if (unlisted.length) console.log(`sent but not a file of the page: ${unlisted.join(", ")}`);
  console.log(`sent in all, cold visit: ${spread(coldBytes, String)} bytes; ` +
    `warm visit: ${spread(warmBytes, String)} bytes (medians, lowest-highest)`);
}

// The CPU seconds so far of `root` and every process under it, by the processes' kinds.
const kTicks = 100;  // a tick of /proc's times: Linux's USER_HZ
function cpuByProcess(root) {
  const parents = new Map();
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, "utf8");
      const after = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(d), Number(after[1]));
    } catch {
      // Gone meanwhile.
    }
  }
  const tree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [p, parent] of parents)
      if (!tree.has(p) && tree.has(parent)) {
        tree.add(p);
        grew = true;
      }
  }
  const by = new Map();
  for (const p of tree) {
    try {
      // The browser names its processes by --type= (in a title it rewrites with spaces).
      const cmd = readFileSync(`/proc/${p}/cmdline`, "utf8").split(/[\0 ]/);
      const type = (cmd.find((a) => a.startsWith("--type=")) ?? "--type=browser").slice(7) +
        (cmd.some((a) => a.includes("AudioService")) ? " (audio)" : "");
      // The process's own count, which keeps the time of its threads that have ended.
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      by.set(`${type} ${p}`, (Number(f[11]) + Number(f[12])) / kTicks);
    } catch {
      // Gone meanwhile.
    }
  }
  return by;
}

// The browser's CPU over the next `seconds`, in % of one core, with its processes' shares.
async function restCpu(browser, seconds) {
  const before = cpuByProcess(browser.pid);
  const t0 = performance.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = cpuByProcess(browser.pid);
  const wall = (performance.now() - t0) / 1000;
  const parts = new Map();
  let all = 0;
  for (const [k, v] of after) {
    const used = v - (before.get(k) ?? 0);
    all += used;
    const kind = k.replace(/ \d+$/, "");
    parts.set(kind, (parts.get(kind) ?? 0) + used);
  }
  const pct = (s) => (100 * s) / wall;
  return { all: pct(all), parts: new Map([...parts].map(([k, v]) => [k, pct(v)])) };
}

async function restFigures() {
  const figures = { still: [], consent: [], menu: [], silent: [] };
  const parts = {};
  const frames = { consent: [], menu: [], silent: [] };
  const note = (what, r) => {
    figures[what].push(r.all);
    for (const [k, v] of r.parts) ((parts[what] ??= {})[k] ??= []).push(v);
  };
  const tapOn = async (tab, name) => {
    const at = await tab.eval(`Module.mzPagina.dove(${JSON.stringify(name)})`);
    if (!at) throw new Error(`${name} is not on screen`);
    await tab.tap(at.x, at.y);
  };
  const scene = (tab, name, seconds) => tab.until(`Module.mzPagina.scena() === ${JSON.stringify(name)}`,
    seconds, `scene ${name}`);
  // Frames the page ran while measured: none while it rests.
  const measure = async (browser, tab, what) => {
    const f0 = await tab.eval("Module.mzPagina.fotogrammi");
    note(what, await restCpu(browser, restSeconds));
    frames[what].push((await tab.eval("Module.mzPagina.fotogrammi")) - f0);
  };
  for (let r = 1; r <= runs; ++r) {
    console.error(`at rest, round ${r} of ${runs}`);
    let browser = await launch();
    try {
      const tab = await phoneTab(browser);
      await tab.navigate(`${base}bench/floor_page.html?fotogrammi=1`);
      await tab.until("window.inizi && inizi.length >= 1", 60, "the floor's first frame");
      await new Promise((res) => setTimeout(res, 3000));
      note("still", await restCpu(browser, restSeconds));
    } finally {
      await browser.close();
    }
    browser = await launch();
    try {
      const tab = await phoneTab(browser);
      await tab.navigate(base);
      await scene(tab, "GDPR", 30);
      // It fades in and rests; the service worker, registered after the first frame, settles.
      await new Promise((res) => setTimeout(res, 8000));
      await measure(browser, tab, "consent");
      await tapOn(tab, "Ok");
      await scene(tab, "Menu", 10);
      await new Promise((res) => setTimeout(res, 3000));
      await measure(browser, tab, "menu");
      await tapOn(tab, "Opzioni");
      await scene(tab, "Opzioni", 10);
      await new Promise((res) => setTimeout(res, 1500));
      await tapOn(tab, "CambiaM");
      await new Promise((res) => setTimeout(res, 1000));
      await tapOn(tab, "Indietro");
      await scene(tab, "Menu", 10);
      // The sound sleeps once the last click is some seconds old.
      await new Promise((res) => setTimeout(res, 7000));
      await measure(browser, tab, "silent");
    } finally {
      await browser.close();
    }
  }
  const pct = (v) => v.toFixed(2);
  console.log(`
the browser's CPU over ${restSeconds} s, % of one core, medians (lowest-highest) of ` +
    `${runs} rounds in turns; frames the page ran meanwhile:`);
  console.log("| what | whole browser | its processes (medians) | frames |\n|---|---|---|---|");
  const rows = [["still", "a still page (the floor page after one frame)"],
    ["consent", "the game, consent screen (no sound yet)"], ["menu", "the game, menu, music on"],
    ["silent", "the game, menu, music off"]];
  for (const [k, label] of rows) {
    const p = Object.entries(parts[k] ?? {}).map(([n, v]) => `${n} ${spread(v, pct)}`).join("; ");
    console.log(`| ${label} | **${spread(figures[k], pct)}** | ${p} | ${frames[k] ? spread(frames[k], String) : "-"} |`);
  }
}

let failed = false;
try {
  const { stdout: version } = await promisify(execFile)(kChromium, ["--version"]);
  console.log(`== ${new Date().toISOString().slice(0, 16)}Z, ${cpus().length} CPUs, ${cpus()[0].model}; ` +
    `load ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
  console.log(`the browser page, ${kWidth} x ${kHeight} CSS px at ${kRatio}, touch; ${version.trim()}`);
  if (only === "rest") await restFigures();
  else if (only !== "start") {
    console.log(`\nthe won game, at the page's own pace, on a fresh store` +
      (throttle !== 1 ? `, the processor slowed ${throttle} times:` : ":"));
    const game = await frames();
    reportFrames(game, await floor(Math.min(game.fotogrammi, 3000)));
  }
  if (only !== "frames" && only !== "rest") reportDownload(await firstFrames());
  console.log(`\nload at the end: ${loadavg().map((l) => l.toFixed(1)).join(" ")}`);
} catch (e) {
  failed = true;
  console.error(`the page failed: ${e.stack || e}`);
} finally {
  server.close();
}
process.exit(failed ? 1 : 0);
