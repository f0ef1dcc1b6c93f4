// The page in a real browser: Debian's Chromium, headless, on the loopback only, as a phone
// (412 x 915 CSS pixels at a pixel ratio of 2.625, touch). One path through the whole game with
// the first finger, the recorded won game replayed, then a reload and a browser restart.
//   node --experimental-websocket tests/web/pagina.test.mjs PAGE_FOLDER HEADLESS_PROGRAM
// PAGE_FOLDER is scripts/web's build-web/; HEADLESS_PROGRAM the desktop's mazzetti-headless,
// which plays the same script for the figures the page must show. Exit status 0 when all is well.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

import { launch, serve } from "./chromium.mjs";
import { passi } from "./passi.mjs";
import { changedShare, decodePng, inkOf } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const [pageFolder, headless] = process.argv.slice(2);
if (!pageFolder || !headless) {
  console.error("usage: pagina.test.mjs PAGE_FOLDER HEADLESS_PROGRAM");
  process.exit(2);
}
const kWidth = 412, kHeight = 915, kRatio = 2.625;

const t = passi("the page");
// A failed step stops the rest: each stands on what the one before left.
const step = (name, body) => t.step(name, body, { stop: true });

// The test's scripts, beside the page under /prove/: the won game, and a dump.
const prove = mkdtempSync(path.join(tmpdir(), "mz-prove-"));
const won = readFileSync(path.join(root, "docs/scripts/vittoria.txt"), "utf8");
writeFileSync(path.join(prove, "vittoria.txt"), `${won}\ndump\n`);
writeFileSync(path.join(prove, "stato.txt"), "dump\n");
// English chosen as a player would, on the second options screen.
writeFileSync(path.join(prove, "inglese.txt"), `load Menu\nrun 2.5\nclick No\nrun 1\nclick Opzioni
run 1.2\nclick AltreOpzioni\nrun 1.2\nclick Inglese\nrun 0.5\n`);
// What the desktop's program makes of the same story: the won game, then the way the page is
// walked by hand below (the consent given, the rating prompt put off, a game begun).
const byHand = `load Splash\nrun 6\nclick Ok\nrun 2\nclick No\nrun 1\nclick Gioca\nrun 1.5
click Gioca1\nrun 3\ntap Mazzo\nrun 3\ndump\n`;
writeFileSync(path.join(prove, "desktop.txt"), `${won}\ndump\n${byHand}`);
const desktop = execFileSync(headless, ["--store", ":memory:", "--seed", "1", "--clock", "10:30",
  path.join(prove, "desktop.txt")], { encoding: "utf8" }).trim().split("\n").map((l) => JSON.parse(l));
// A whole first pass of one deal, tapped through: the page with ?partita=N must lay out the cards
// as the desktop's program does with --deal N.
const kPartita = 271828182;
writeFileSync(path.join(prove, "partita.txt"),
  `carrier 4\nload Gioco\nrun 3\n${"tap Mazzo\nrun 3.5\n".repeat(9)}dump\n`);
const [desktopPartita] = execFileSync(headless, ["--store", ":memory:", "--deal", String(kPartita),
  "--clock", "10:30", path.join(prove, "partita.txt")], { encoding: "utf8" }).trim().split("\n")
  .map((l) => JSON.parse(l));
// The deck's number and what lies where: the piles bottom to top, the removed cards, the deck.
function cardsOf(dump) {
  const piles = [[], [], [], []], removed = [];
  let deck = null;
  for (const o of dump.objects) {
    if (o.parent && o.parent.startsWith("Mazzetto")) piles[Number(o.parent.slice(-1)) - 1].push(o.name);
    if (o.parent === "cestino") removed.push(o.name);
    if (o.name === "Mazzo") deck = o.behaviours.Mazzo;
  }
  return { numero: deck.numero, n: deck.n, piles, removed };
}

// The page's server, on a free port of the loopback.
const server = await serve(pageFolder, { "/prove/": prove });
const base = server.base;

// The dumps a page printed on its console, parsed.
const dumpsOf = (tab) => tab.console.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
const scene = (tab) => tab.eval("Module.mzPagina.scena()");
async function waitForScene(tab, name, seconds) {
  await tab.until(`Module.mzPagina.scena() === ${JSON.stringify(name)}`, seconds, `scene ${name}`);
}
// A tap with the first finger where a player would tap the object.
async function tapOn(tab, name) {
  const at = await tab.eval(`Module.mzPagina.dove(${JSON.stringify(name)})`);
  assert.ok(at, `${name} is not on screen`);
  await tab.tap(at.x, at.y);
}
async function picture(tab) {
  return decodePng(await tab.screenshot());
}
function assertDrawn(image, what) {
  const ink = inkOf(image);
  assert.ok(ink.share > 0.05 && ink.colours > 50,
    `${what} looks blank: ${(ink.share * 100).toFixed(1)} % drawn, ${ink.colours} colours`);
}
function noExceptions(tab) {
  const thrown = tab.console.filter((l) => l.startsWith("exception:"));
  assert.deepEqual(thrown, [], "the page threw");
}

let browser = await launch();
const profile = browser.profile;
let tab;
try {
  // The page's server may be reached from the network (scripts/web --serve): it sends the page's
  // files and nothing else of the build folder they sit in.
  await step("the server sends the page's files and nothing else of its folder", async () => {
    for (const [file, status] of [["", 200], ["sw.js", 200], ["mazzetti.wasm", 200],
      ["CMakeCache.txt", 404], ["build.ninja", 404], ["pagina.txt", 404], ["fonts/", 404],
      ["%2e%2e/%2e%2e/etc/passwd", 404], ["prove/stato.txt", 200]]) {
      const r = await fetch(base + file, { method: "HEAD" });
      assert.equal(r.status, status, `/${file}`);
    }
  });

  await step("the recorded won game, replayed on a fresh store, ends as on the desktop", async () => {
    tab = await browser.tab();
    await tab.emulatePhone(kWidth, kHeight, kRatio);
    await tab.navigate(`${base}?script=prove/vittoria.txt&seed=1&clock=10:30&passi=8`);
    await tab.until("document.documentElement.dataset.copione", 400, "the script's end");
    assert.equal(await tab.eval("document.documentElement.dataset.copione"), "0",
      tab.console.filter((l) => !l.startsWith("{")).join("\n"));
    await tab.until("Module.mzPagina.salvato()", 10, "the store to reach IndexedDB");
    const [dump] = dumpsOf(tab);
    assert.equal(dump.scene, desktop[0].scene);
    assert.deepEqual(dump.store, desktop[0].store);
    assert.ok(Object.keys(dump.store).some((k) => k.startsWith("vittorie")), "a game won");
    noExceptions(tab);
  });

  await step("the page opens on a phone's screen, at its pixel ratio, and cannot scroll", async () => {
    await tab.navigate(base);
    await tab.until("document.documentElement.dataset.primoFotogramma", 60, "the first frame");
    const page = await tab.eval(`({
      canvas: [Module.canvas.width, Module.canvas.height],
      css: [Module.canvas.clientWidth, Module.canvas.clientHeight],
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
      touch: getComputedStyle(Module.canvas).touchAction,
      select: getComputedStyle(document.body).userSelect,
    })`);
    assert.deepEqual(page.css, [kWidth, kHeight]);
    assert.deepEqual(page.canvas, [Math.floor(kWidth * kRatio), Math.floor(kHeight * kRatio)]);
    assert.ok(page.scroll[0] <= kWidth && page.scroll[1] <= kHeight, `scrolls: ${page.scroll}`);
    assert.equal(page.touch, "none");
    assert.equal(page.select, "none");
    assert.equal(await scene(tab), "Splash");
  });

  await step("splash, then consent; the first tap starts the sound", async () => {
    await waitForScene(tab, "GDPR", 15);
    await sleep(1500); // the screen fades in
    await tapOn(tab, "Ok");
    await tab.until("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'",
      5, "the sound to start");
    await waitForScene(tab, "Menu", 10);
  });

  let table;
  await step("menu with the rating prompt put off, difficulty, table", async () => {
    await sleep(2000); // the prompt comes down
    await tapOn(tab, "No");
    await sleep(1000);
    await tapOn(tab, "Gioca");
    await waitForScene(tab, "Difficoltà", 10);
    await sleep(1500);
    await tapOn(tab, "Gioca1");
    await waitForScene(tab, "Gioco", 10);
    await sleep(2500); // the opening deal and the fade
    table = await picture(tab);
    assertDrawn(table, "the table");
  });

  await step("the share control lies clear of the table and hands on the game's link", async () => {
    await tab.until("!document.getElementById('condividi').hidden", 5, "the share control");
    const numero = await tab.eval("Module.mzPagina.partita");
    assert.ok(numero >= 100000000 && numero <= 999999999, `the deal's number: ${numero}`);
    const rect = (js) => tab.eval(`JSON.parse(JSON.stringify((${js}).getBoundingClientRect()))`);
    const button = await rect("document.getElementById('condividi')");
    const canvas = await rect("Module.canvas");
    assert.ok(button.width >= 44 && button.height >= 44, `${button.width} x ${button.height}`);
    assert.equal(await tab.eval("document.getElementById('condividi').getAttribute('aria-label')"),
      "Condividi questa partita");
    assert.ok(button.left >= canvas.left && button.right <= canvas.right &&
      button.top >= canvas.top && button.bottom <= canvas.bottom,
      `on the canvas: ${JSON.stringify(button)} in ${JSON.stringify(canvas)}`);
    // Clear of everything the table shows, the end panels waiting unseen included.
    const table = ["Menu", "Riprova", "Orario", "Palla", "Mazzo", "Riavvolgi", "Giri", "Perso",
      "Vittoria", "NumeroPartita", "EtichettaPartita", "Uguali1", "Uguali2", "Uguali3", "Uguali4", "Mazzetto1",
      "Mazzetto2", "Mazzetto3", "Mazzetto4"];
    for (const name of table) {
      const r = await tab.eval(`Module.mzPagina.riquadro(${JSON.stringify(name)})`);
      assert.ok(r, `${name} has no box`);
      const meets = button.left < r.right && r.left < button.right && button.top < r.bottom &&
        r.top < button.bottom;
      assert.ok(!meets, `the share control meets ${name}: ${JSON.stringify(r)}`);
    }
    const link = `${base}?partita=${numero}`;
    const tapButton = () => tab.tap(button.left + button.width / 2, button.top + button.height / 2);
    // The phone's share sheet gets the link.
    await tab.eval(`window.condivisi = []; Object.defineProperty(navigator, "share", {
      configurable: true, value: (d) => { condivisi.push(d); return Promise.resolve(); } }); 1`);
    await tapButton();
    await tab.until("condivisi.length === 1", 5, "the share sheet");
    assert.equal((await tab.eval("condivisi[0]")).url, link);
    // Without one, the link is copied and the page says so; and so when the sheet is refused.
    await tab.eval(`window.copiati = []; Object.defineProperty(navigator, "clipboard", {
      configurable: true, value: { writeText: (t) => { copiati.push(t); return Promise.resolve(); } } });
      Object.defineProperty(navigator, "share", { configurable: true, value: undefined }); 1`);
    await tapButton();
    await tab.until("copiati.length === 1", 5, "the copy");
    assert.equal(await tab.eval("copiati[0]"), link);
    await tab.until("document.getElementById('avviso').textContent === 'Link copiato' && " +
      "!document.getElementById('avviso').hidden", 5, "the note that it was copied");
    await tab.eval(`Object.defineProperty(navigator, "share", { configurable: true,
      value: () => Promise.reject(new DOMException("no", "NotAllowedError")) }); 1`);
    await tapButton();
    await tab.until("copiati.length === 2", 5, "the copy after a refused share");
    // The taps reached the control only: the table is as it was.
    assert.equal(await scene(tab), "Gioco");
    assert.equal(await tab.eval("Module.mzPagina.partita"), numero);
    noExceptions(tab);
  });

  await step("a tap on the deck deals a card onto each pile", async () => {
    const piles = [];
    for (let p = 1; p <= 4; ++p) piles.push(await tab.eval(`Module.mzPagina.dove("Mazzetto${p}")`));
    assert.ok(piles.every(Boolean), "the piles are on screen");
    await tapOn(tab, "Mazzo");
    await sleep(2500);
    const dealt = await picture(tab);
    assertDrawn(dealt, "the table after a deal");
    // The band of the piles, in the screenshot's pixels.
    const ys = piles.map((p) => p.y * kRatio), xs = piles.map((p) => p.x * kRatio);
    const box = [Math.min(...xs) - 100, Math.min(...ys) - 200, Math.max(...xs) + 100, Math.max(...ys) + 200];
    const changed = changedShare(table, dealt, box.map(Math.round));
    assert.ok(changed > 0.1, `the piles changed by ${(changed * 100).toFixed(1)} % only`);
    await tab.until("Module.mzPagina.salvato()", 10, "the store to reach IndexedDB");
    noExceptions(tab);
  });

  await step("a reload keeps the consent and starts from the service worker's copy", async () => {
    await tab.navigate(base);
    await tab.until("document.documentElement.dataset.primoFotogramma", 60, "the first frame");
    const seen = new Set();
    const end = Date.now() + 12000;
    while (Date.now() < end && !seen.has("Menu")) {
      seen.add(await scene(tab));
      await sleep(100);
    }
    assert.ok(seen.has("Menu") && !seen.has("GDPR"), `scenes seen: ${[...seen]}`);
    assert.ok(await tab.eval("navigator.serviceWorker.controller !== null"), "no service worker");
    const cached = await tab.eval(`Promise.all(["./", "mazzetti.js", "mazzetti.wasm", "mazzetti.data",
      "icona-192.png"].map((f) => caches.match(f).then((r) => r !== undefined)))`);
    assert.deepEqual(cached, [true, true, true, true, true]);
    const installable = await tab.send("Page.getInstallabilityErrors");
    assert.deepEqual(installable.installabilityErrors, [], "installable");
    assertDrawn(await picture(tab), "the menu");
  });

  // The service worker fills its cache after the page has fetched the same files: it should
  // find them in the browser's cache rather than download them a second time.
  await step("the visits so far downloaded each of the game's files once", async () => {
    for (const file of ["mazzetti.js", "mazzetti.wasm", "mazzetti.data"]) {
      const whole = server.sent.filter((s) => s.path === `/${file}` && s.bytes > 0);
      assert.equal(whole.length, 1, `${file} sent whole ${whole.length} times`);
    }
  });

  await step("Esci shows that the game is closed", async () => {
    await sleep(2000);
    await tapOn(tab, "No");
    await sleep(1000);
    await tapOn(tab, "Esci");
    await tab.until("document.documentElement.dataset.chiuso === '1'", 10, "the closed page");
    assert.ok(await tab.eval("!document.getElementById('chiuso').hidden && Module.canvas.hidden"));
    await tab.until("Module.mzPagina.salvato()", 10, "the store to reach IndexedDB");
    noExceptions(tab);
  });

  await step("after a browser restart the statistics and the consent are there", async () => {
    await browser.close({ keepProfile: true });
    browser = await launch({ profile });
    tab = await browser.tab();
    await tab.emulatePhone(kWidth, kHeight, kRatio);
    await tab.navigate(`${base}?script=prove/stato.txt`);
    await tab.until("document.documentElement.dataset.copione", 60, "the script's end");
    const [dump] = dumpsOf(tab);
    assert.ok(dump, "a dump");
    assert.deepEqual(dump.store, desktop[1].store);
  });

  await step("?partita=N deals the cards that mazzetti-headless --deal N deals", async () => {
    tab.console.length = 0;
    await tab.navigate(`${base}?partita=${kPartita}&script=prove/partita.txt&clock=10:30&passi=8`);
    await tab.until("document.documentElement.dataset.copione", 200, "the script's end");
    assert.equal(await tab.eval("document.documentElement.dataset.copione"), "0",
      tab.console.filter((l) => !l.startsWith("{")).join("\n"));
    const [dump] = dumpsOf(tab);
    const page = cardsOf(dump), desk = cardsOf(desktopPartita);
    assert.equal(page.numero, kPartita);
    assert.equal(desk.numero, kPartita);
    assert.equal(page.n, 0, "the whole deck dealt");
    assert.deepEqual(page, desk);
    noExceptions(tab);
  });

  // Last, since the language it chooses stays in the store.
  await step("the game's language reaches the page's texts at once, and the next visit's", async () => {
    const texts = () => tab.eval(`[document.documentElement.lang,
      document.querySelector("#chiuso p").textContent,
      document.querySelector("#chiuso button").textContent,
      document.querySelector('meta[name="description"]').content]`);
    assert.deepEqual(await texts(), ["it", "Il gioco è chiuso.", "Gioca ancora",
      "Mazzetti, un solitario con le carte da gioco italiane"]);
    await tab.navigate(`${base}?script=prove/inglese.txt`);
    await tab.until("document.documentElement.dataset.copione", 60, "the script's end");
    assert.equal(await tab.eval("document.documentElement.dataset.copione"), "0");
    assert.deepEqual(await texts(), ["en", "The game is closed.", "Play again",
      "Mazzetti, a patience game with Italian playing cards"]);
    await tab.until("Module.mzPagina.salvato()", 10, "the store to reach IndexedDB");
    // The next visit speaks English before the game has started: the closed page says so.
    await tab.navigate(base);
    assert.equal(await tab.eval("document.documentElement.lang"), "en");
    await waitForScene(tab, "Menu", 20);
    await sleep(2000); // the rating prompt comes down
    await tapOn(tab, "No");
    await sleep(1000);
    await tapOn(tab, "Esci");
    await tab.until("document.documentElement.dataset.chiuso === '1'", 10, "the closed page");
    assert.deepEqual((await texts()).slice(0, 3), ["en", "The game is closed.", "Play again"]);
    noExceptions(tab);
  });
} catch {
  // Told by its step.
} finally {
  await browser.close();
  server.close();
  rmSync(prove, { recursive: true, force: true });
}
t.end();
