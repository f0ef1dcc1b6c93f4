// The page as a phone's player meets it, in Debian's Chromium (headless, loopback only) as a
// 412 x 915 phone at a pixel ratio of 2.625: Back does the game's Back, a phone on its side is
// asked to turn back while the game stands still, a slow network shows the download's progress
// at once, a new version waits for the menu and the player's tap, the closed page shows no
// canvas; and without WebGL (turned off, or its context lost) the game fills the screen and
// takes taps, also after the pixel ratio changes.
//   node --experimental-websocket tests/web/telefono.test.mjs PAGE_FOLDER HEADLESS_PROGRAM
import assert from "node:assert/strict";
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { launch, serve } from "./chromium.mjs";
import { decodePng, inkOf, changedShare } from "./png.mjs";
import { passi } from "./passi.mjs";

const [pageFolder] = process.argv.slice(2);
if (!pageFolder) {
  console.error("usage: telefono.test.mjs PAGE_FOLDER [HEADLESS_PROGRAM]");
  process.exit(2);
}
const kWidth = 412, kHeight = 915, kRatio = 2.625;

const waitForScene = (tab, name, seconds = 15) =>
  tab.until(`Module.mzPagina.scena() === ${JSON.stringify(name)}`, seconds, `scene ${name}`);
async function tapOn(tab, name) {
  const at = await tab.eval(`Module.mzPagina.dove(${JSON.stringify(name)})`);
  assert.ok(at, `${name} is not on screen`);
  await tab.tap(at.x, at.y);
}
const picture = async (tab) => decodePng(await tab.screenshot());
function assertDrawn(image, what) {
  const ink = inkOf(image);
  assert.ok(ink.share > 0.05 && ink.colours > 50,
    `${what} looks blank: ${(ink.share * 100).toFixed(1)} % drawn, ${ink.colours} colours`);
}
// Each quarter of the screen holds something drawn: the game fills it, not a corner of it.
function assertFilled(image, what) {
  const { width: w, height: h, channels, pixels } = image;
  for (const [x0, y0] of [[0, 0], [w >> 1, 0], [0, h >> 1], [w >> 1, h >> 1]]) {
    const colours = new Set();
    for (let y = y0; y < y0 + (h >> 1); y += 3)
      for (let x = x0; x < x0 + (w >> 1); x += 3) {
        const i = (y * w + x) * channels;
        colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
    assert.ok(colours.size > 20, `${what}: the quarter at ${x0}, ${y0} holds ${colours.size} colours only`);
  }
}
// The browser's Back, as its button (or Android's gesture) goes back.
async function back(tab) {
  const h = await tab.send("Page.getNavigationHistory");
  assert.ok(h.currentIndex > 0, "nothing to go back to");
  await tab.send("Page.navigateToHistoryEntry", { entryId: h.entries[h.currentIndex - 1].id });
}
// From a page opened on a fresh profile to the menu: the splash, then consent.
async function toTheMenu(tab) {
  await waitForScene(tab, "GDPR", 20);
  await sleep(1500);
  await tapOn(tab, "Ok");
  await waitForScene(tab, "Menu", 10);
  await sleep(1500);
}
// The page opened again, consent given before: on to the menu, the rating prompt put off if it
// comes down.
async function openAgain(tab) {
  await tab.navigate(base);
  await waitForScene(tab, "Menu", 20);
  await sleep(2500);
  if (await tab.eval("!!Module.mzPagina.dove('No')")) {
    await tapOn(tab, "No");
    await sleep(1500);
  }
}
async function toTheTable(tab) {
  await tapOn(tab, "Gioca");
  await waitForScene(tab, "Difficoltà");
  await sleep(1500);
  await tapOn(tab, "Gioca1");
  await waitForScene(tab, "Gioco");
  await sleep(3000);
}

const server = await serve(pageFolder);
const base = server.base;
const work = mkdtempSync(path.join(tmpdir(), "mz-telefono-"));
const t = passi("the phone's page");
let browser = await launch();
try {
  const tab = await browser.tab();
  await tab.emulatePhone(kWidth, kHeight, kRatio);
  await tab.navigate(base);

  await t.step("Back does the game's Back, and leaves the page only where the game quits", async () => {
    await toTheMenu(tab);
    await tab.eval("window.stessaPagina = true");
    await tapOn(tab, "Gioca");
    await waitForScene(tab, "Difficoltà");
    await sleep(1500);
    await back(tab);
    await waitForScene(tab, "Menu", 5);
    await sleep(1500);
    await toTheTable(tab);
    await back(tab);
    await waitForScene(tab, "Menu", 5);
    assert.equal(await tab.eval("window.stessaPagina"), true, "the page was left");
    // A game left counts: the rating prompt comes down; Back answers it "later".
    await sleep(2500);
    await back(tab);
    await sleep(1500);
    assert.equal(await tab.eval("Module.mzPagina.scena()"), "Menu");
    assert.equal(await tab.eval("document.documentElement.dataset.chiuso"), undefined, "closed by the prompt's Back");
    // On the menu, Back quits the game, and the page goes back to where it was opened from.
    await back(tab);
    await tab.until("location.href === 'about:blank'", 10, "the page to be left");
  });

  await t.step("the closed page shows no canvas, and the page may be zoomed", async () => {
    await openAgain(tab);
    await tapOn(tab, "Esci");
    await tab.until("document.documentElement.dataset.chiuso === '1'", 10, "the closed page");
    const shown = await tab.eval(`({ canvas: getComputedStyle(Module.canvas).display,
      closed: getComputedStyle(document.getElementById("chiuso")).display,
      viewport: document.querySelector("meta[name=viewport]").content })`);
    assert.equal(shown.canvas, "none");
    assert.notEqual(shown.closed, "none");
    assert.doesNotMatch(shown.viewport, /user-scalable|maximum-scale/);
  });

  await t.step("a phone on its side is asked to turn back, the game still; the table survives", async () => {
    await openAgain(tab);
    await toTheTable(tab);
    await tapOn(tab, "Mazzo");
    await sleep(2500);
    const piles = async () => tab.eval(`[1, 2, 3, 4].map((p) => Module.mzPagina.dove("Mazzetto" + p))`);
    const before = await piles();
    const table = await picture(tab);
    for (const angle of [90, 270]) {
      await tab.send("Emulation.setDeviceMetricsOverride", { width: kHeight, height: kWidth,
        deviceScaleFactor: kRatio, mobile: true,
        screenOrientation: { type: angle === 90 ? "landscapePrimary" : "landscapeSecondary", angle } });
      await tab.until("document.documentElement.dataset.inPausa === '1'", 5, "the pause");
      assert.notEqual(await tab.eval("getComputedStyle(document.getElementById('gira')).display"), "none");
      const frames = await tab.eval("Module.mzPagina.fotogrammi");
      await sleep(1000);
      assert.equal(await tab.eval("Module.mzPagina.fotogrammi"), frames, "the game went on on its side");
      // The page's prompt, with the game's icon: many colours on the plain green.
      assert.ok(inkOf(await picture(tab)).colours > 50, "no prompt to be seen");
      writeFileSync(path.join(work, `girato-${angle}.png`), await tab.screenshot());
      await tab.emulatePhone(kWidth, kHeight, kRatio);
      await tab.until("document.documentElement.dataset.inPausa === '0'", 5, "the game again");
      await sleep(500);
      assert.equal(await tab.eval("Module.mzPagina.scena()"), "Gioco");
      assert.deepEqual(await piles(), before, "the piles moved");
      assert.ok(changedShare(table, await picture(tab), [0, 0, table.width, table.height]) < 0.02,
        "the table looks other than before");
    }
    await tapOn(tab, "Mazzo");
    await sleep(2500);
    assert.ok(changedShare(table, await picture(tab), [0, 0, table.width, table.height]) > 0.01,
      "a tap after turning back deals");
  });

  await t.step("a lost WebGL context: the game goes on on a fresh canvas and takes taps", async () => {
    await tab.eval(`(() => { const gl = Module.canvas.getContext("webgl");
      gl.getExtension("WEBGL_lose_context").loseContext(); })()`);
    await tab.until("Module.mzTela.rifatte === 1", 5, "a fresh canvas");
    await sleep(1000);
    const table = await picture(tab);
    assertDrawn(table, "the table on the fresh canvas");
    assertFilled(table, "the table on the fresh canvas");
    await tapOn(tab, "Menu");
    await waitForScene(tab, "Menu", 5);
  });

  await t.step("a new version waits, and is offered on the menu only, taken at the player's tap", async () => {
    // A copy of the page on a server of its own: another site, whose service worker is fresh.
    const copy = path.join(work, "pagina");
    mkdirSync(copy);
    for (const f of [...readFileSync(path.join(pageFolder, "pagina.txt"), "utf8").split("\n").filter((l) => l), "pagina.txt"])
      for (const suffix of ["", ".br", ".gz"])
        if (existsSync(path.join(pageFolder, f + suffix))) cpSync(path.join(pageFolder, f + suffix), path.join(copy, f + suffix));
    const second = await serve(copy);
    try {
      const other = await browser.tab();
      await other.emulatePhone(kWidth, kHeight, kRatio);
      await other.navigate(second.base);
      await toTheMenu(other);
      await other.until("navigator.serviceWorker.controller !== null", 20, "the service worker");
      const first = await other.eval("caches.keys()");
      // The next build: another service worker.
      const sw = readFileSync(path.join(copy, "sw.js"), "utf8").replace(/mazzetti-[0-9a-f]+/, "mazzetti-nuova");
      writeFileSync(path.join(copy, "sw.js"), sw);
      rmSync(path.join(copy, "sw.js.br"));
      rmSync(path.join(copy, "sw.js.gz"));
      await toTheTable(other);
      await other.eval("navigator.serviceWorker.getRegistration().then((r) => r.update())");
      await other.until("document.documentElement.dataset.nuovaVersione === '1'", 20, "the new version");
      await sleep(500);
      assert.equal(await other.eval("document.getElementById('aggiorna').hidden"), true, "offered during a game");
      await tapOn(other, "Menu");
      await waitForScene(other, "Menu", 5);
      await other.until("!document.getElementById('aggiorna').hidden", 5, "the offer on the menu");
      await browser.connection.send("Target.activateTarget", { targetId: other.targetId });
      await sleep(500);
      writeFileSync(path.join(work, "nuova-versione.png"), await other.screenshot());
      const waiting = "navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)";
      assert.equal(await other.eval(waiting), true, "taken before the tap");
      const at = await other.eval(`(() => { const r = document.getElementById("aggiorna").getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
      const reloaded = new Promise((resolve) => other.on("Page.loadEventFired", resolve));
      await other.tap(at.x, at.y);
      await reloaded;
      await other.until(`${waiting}.then((w) => !w)`, 10, "the new version at work");
      await other.until("caches.keys().then((k) => k.length === 1 && k[0] === 'mazzetti-nuova')", 10,
        "the new version's files alone");
      assert.notDeepEqual(first, ["mazzetti-nuova"]);
      await other.close();
    } finally {
      second.close();
    }
  });

  await t.step("a slow network shows the download's progress within a second", async () => {
    // Another site again, so that nothing comes from a service worker.
    const third = await serve(pageFolder);
    try {
      const slow = await browser.tab();
      await slow.emulatePhone(kWidth, kHeight, kRatio);
      await slow.send("Network.enable");
      // A slow 4G link: 150 ms, 1.6 Mbit/s down.
      await slow.send("Network.emulateNetworkConditions", { offline: false, latency: 150,
        downloadThroughput: 200000, uploadThroughput: 93750 });
      const start = Date.now();
      await slow.send("Page.navigate", { url: third.base });
      let shownAt = null, movingAt = null, last = 0;
      const seen = [];
      while (Date.now() - start < 30000) {
        const s = await slow.eval(`(() => { const a = document.getElementById("avvio");
          return a ? { shown: getComputedStyle(a).display !== "none" && !a.hidden,
            share: Number(a.getAttribute("aria-valuenow")),
            first: document.documentElement.dataset.primoFotogramma || null } : null; })()`).catch(() => null);
        const now = Date.now() - start;
        if (s) {
          if (s.shown && shownAt === null) shownAt = now;
          if (s.share > 0 && movingAt === null) movingAt = now;
          if (s.first) break;
          assert.ok(s.share >= last, "the progress went back");
          last = s.share;
          seen.push(s.share);
        }
        await sleep(50);
      }
      console.log(`     progress shown after ${shownAt} ms, moving after ${movingAt} ms, ` +
        `first frame after ${Date.now() - start} ms; compiled ${await slow.eval("document.documentElement.dataset.compilazione")}`);
      assert.ok(shownAt !== null && shownAt < 1000, `progress shown after ${shownAt} ms`);
      assert.ok(movingAt !== null && seen.some((v) => v > 0 && v < 100), "the progress moved");
      assert.equal(await slow.eval("document.documentElement.dataset.compilazione"), "streaming");
      await slow.close();
    } finally {
      third.close();
    }
  });
} finally {
  await browser.close();
}

browser = await launch({ extra: ["--disable-3d-apis"] });
try {
  await t.step("without WebGL the game fills the screen and takes taps, at any pixel ratio", async () => {
    const tab = await browser.tab();
    await tab.emulatePhone(kWidth, kHeight, kRatio);
    await tab.navigate(base);
    await waitForScene(tab, "GDPR", 20);
    await sleep(1500);
    assert.equal(await tab.eval("document.documentElement.dataset.disegno"), "2d");
    const consent = await picture(tab);
    assertDrawn(consent, "the consent screen");
    assertFilled(consent, "the consent screen");
    await tapOn(tab, "Ok");
    await waitForScene(tab, "Menu", 10);
    await sleep(1500);
    // The browser's zoom: the same screen, fewer or more CSS pixels on it. At each ratio the
    // screen is filled and a tap lands where it is seen.
    for (const [ratio, button, next] of [[1.5, "Regole", "Regole"], [1, "Indietro", "Menu"],
      [kRatio, "Opzioni", "Opzioni"]]) {
      const w = Math.round((kWidth * kRatio) / ratio), h = Math.round((kHeight * kRatio) / ratio);
      await tab.emulatePhone(w, h, ratio);
      await tab.until(`Module.canvas.width === ${Math.floor(w * ratio)}`, 5, `the canvas at ${ratio}`);
      await sleep(800);
      const shown = await picture(tab);
      assertDrawn(shown, `${await tab.eval("Module.mzPagina.scena()")} at ${ratio}`);
      assertFilled(shown, `${await tab.eval("Module.mzPagina.scena()")} at ${ratio}`);
      await tapOn(tab, button);
      await waitForScene(tab, next, 5);
      await sleep(1500);
    }
    writeFileSync(path.join(work, "senza-webgl.png"), await tab.screenshot());
  });
} finally {
  await browser.close();
  server.close();
  if (t.failures === 0) rmSync(work, { recursive: true, force: true });
  else console.log(`     pictures kept in ${work}`);
}
t.end();
