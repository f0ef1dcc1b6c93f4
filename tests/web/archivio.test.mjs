// The page's store in a real browser (Debian's Chromium, headless, loopback only): several tabs
// of one profile at once, a full quota, a first read that fails, a browser killed right after a
// raise, and what the older page kept, brought over.
//   node --experimental-websocket tests/web/archivio.test.mjs PAGE_FOLDER HEADLESS_PROGRAM
// PAGE_FOLDER is scripts/web's build-web/; HEADLESS_PROGRAM the desktop's mazzetti-headless, which
// makes the older page's store (the same SQLite file). Exit status 0 when all is well.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { launch, serve } from "./chromium.mjs";
import { passi } from "./passi.mjs";

const [pageFolder, headless] = process.argv.slice(2);
if (!pageFolder || !headless) {
  console.error("usage: archivio.test.mjs PAGE_FOLDER HEADLESS_PROGRAM");
  process.exit(2);
}

const t = passi("the page's store");
const step = t.step;

// The scripts the pages play, beside the page under /prove/.
const prove = mkdtempSync(path.join(tmpdir(), "mz-archivio-"));
const script = (name, text) => writeFileSync(path.join(prove, name), text);
const starts = (n, giri = 6) => `carrier ${giri}\n` + "load Gioco\nframes 1\n".repeat(n);
// The options a player would choose: Sicilian cards, no sound effects.
const options = "load Menu\nrun 2.5\nclick Opzioni\nrun 2\nclick siciliane\nrun 0.5\nclick CambiaS\nrun 0.5\n";
const consent = "load GDPR\nrun 2\nclick Ok\nrun 1\n";
script("stato.txt", "dump\n");
script("cinquanta.txt", starts(50) + "dump\n");
script("opzioni-e-dieci.txt", options + starts(10) + "dump\n");
script("inizio.txt", consent + options + starts(3) + "dump\n");
script("cinque.txt", starts(5, 2) + "dump\n");
script("una.txt", starts(1) + "dump\n");
// Two starts under a full quota, then, once the test has given the space back, one more.
script("quota.txt", starts(2) + "run 1\ndump\nrun 6\n" + starts(1) + "run 1\ndump\n");
script("senza-lettura.txt", starts(2) + "run 1\ndump\n");

const server = await serve(pageFolder, { "/prove/": prove });
const base = server.base;
const origin = new URL(base).origin;

const dumpsOf = (tab) => tab.console.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
const names = (dump) => new Set(dump.objects.map((o) => o.name));
const kNotice = "Avviso";

// Plays a script in the tab to its end, with its commits; the dumps it printed.
async function play(tab, name, { waitSaved = true } = {}) {
  tab.console.length = 0;
  await tab.navigate(`${base}?script=prove/${name}&seed=1`);
  await tab.until("document.documentElement.dataset.copione", 120, `the end of ${name}`);
  assert.equal(await tab.eval("document.documentElement.dataset.copione"), "0",
    tab.console.filter((l) => !l.startsWith("{")).join("\n"));
  if (waitSaved) await tab.until("Module.mzPagina.salvato()", 20, `${name}'s changes committed`);
  return dumpsOf(tab);
}
// What a page started now finds in the store, in a tab of its own.
async function stored(browser) {
  const tab = await browser.tab();
  const [dump] = await play(tab, "stato.txt", { waitSaved: false });
  await tab.close();
  return dump.store;
}
// A tab in a window of its own, so that it runs its frames beside the others.
async function newTab(browser) {
  const tab = await browser.tab({ newWindow: true });
  await tab.send("Emulation.setDeviceMetricsOverride", { width: 412, height: 915, deviceScaleFactor: 1, mobile: true });
  return tab;
}
async function tapOn(tab, name) {
  const at = await tab.eval(`Module.mzPagina.dove(${JSON.stringify(name)})`);
  assert.ok(at, `${name} is not on screen`);
  await tab.tap(at.x, at.y);
}
async function waitForScene(tab, name, seconds) {
  await tab.until(`Module.mzPagina.scena() === ${JSON.stringify(name)}`, seconds, `scene ${name}`);
}

// What the older page kept: its SQLite file, in emscripten's file system in IndexedDB (the
// database "/data", one record per file), as the older page itself left it.
function olderStore(storyScript) {
  const dir = mkdtempSync(path.join(tmpdir(), "mz-vecchio-"));
  const file = path.join(dir, "mazzetti.db");
  const story = path.join(dir, "storia.txt");
  writeFileSync(story, storyScript + "dump\n");
  const out = execFileSync(headless, ["--store", file, "--seed", "1", story], { encoding: "utf8" });
  const values = JSON.parse(out.trim().split("\n").pop()).store;
  const bytes = readFileSync(file).toString("base64");
  rmSync(dir, { recursive: true, force: true });
  return { values, bytes };
}
async function putOlderStore(browser, older, when) {
  const tab = await browser.tab();
  await tab.navigate(`${base}prove/stato.txt`);
  await tab.eval(`new Promise((done, fail) => {
    const r = indexedDB.open("/data", 21);
    r.onupgradeneeded = () => r.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
    r.onerror = () => fail(r.error);
    r.onsuccess = () => {
      const t = r.result.transaction(["FILE_DATA"], "readwrite");
      const contents = Uint8Array.from(atob(${JSON.stringify(older.bytes)}), (c) => c.charCodeAt(0));
      t.objectStore("FILE_DATA").put({ timestamp: new Date(${when}), mode: 33188, contents }, "/data/mazzetti.db");
      t.oncomplete = () => { r.result.close(); done(true); };
      t.onabort = () => fail(t.error);
    };
  })`);
  await tab.close();
}
const plus = (values, more) => {
  const sum = { ...values };
  for (const [k, v] of Object.entries(more)) sum[k] = (sum[k] ?? 0) + v;
  return sum;
};

await step("two tabs starting 50 games each at once count all 100", async () => {
  const browser = await launch();
  try {
    const tabs = [await newTab(browser), await newTab(browser)];
    await Promise.all(tabs.map((t) => play(t, "cinquanta.txt")));
    assert.deepEqual(await stored(browser), { partite: 100, partitef: 100 });
  } finally {
    await browser.close();
  }
});

await step("a tab left on the menu while another plays sees its games and settings and keeps them", async () => {
  const browser = await launch();
  try {
    const menu = await newTab(browser);
    await menu.navigate(base);
    await waitForScene(menu, "GDPR", 30);
    await sleep(1500);
    await tapOn(menu, "Ok");
    await waitForScene(menu, "Menu", 10);
    await menu.until("Module.mzPagina.salvato()", 10, "the consent committed");

    // Opened later, it plays ten games and chooses its options while the first waits.
    const other = await newTab(browser);
    await play(other, "opzioni-e-dieci.txt");
    await menu.until("Module.mzArchivio.valore('partite') === 10", 10, "the other tab's games seen");
    assert.equal(await menu.eval("Module.mzArchivio.valore('Mazzo')"), 2);
    assert.equal(await menu.eval("Module.mzArchivio.valore('SwitchS')"), 1);

    await sleep(2000);
    await tapOn(menu, "Gioca");
    await waitForScene(menu, "Difficoltà", 10);
    await sleep(1500);
    await tapOn(menu, "Gioca1");
    await waitForScene(menu, "Gioco", 10);
    await menu.until("Module.mzPagina.salvato()", 10, "the game committed");
    const s = await stored(browser);
    assert.equal(s.partite, 11, JSON.stringify(s));
    assert.equal((s.partitef ?? 0) + (s.partitem ?? 0) + (s.partited ?? 0), 11, JSON.stringify(s));
    assert.equal(s.GDPR, 1);
    assert.equal(s.Mazzo, 2);
    assert.equal(s.SwitchS, 1);
  } finally {
    await browser.close();
  }
});

await step("a full quota shows the notice, keeps every change, and saves again once there is room", async () => {
  let browser = await launch();
  const profile = browser.profile;
  try {
    const [before] = await play(await newTab(browser), "inizio.txt");
    await browser.close({ keepProfile: true });
    // The browser takes the quota into account from the first time the page's storage is used
    // in a run: from the start of this one, it is full.
    browser = await launch({ profile });
    const tab = await newTab(browser);
    await tab.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    const done = play(tab, "quota.txt");
    // The first dump comes while the quota is full; then the room comes back.
    const end = Date.now() + 60000;
    while (dumpsOf(tab).length < 1 && Date.now() < end) await sleep(20);
    const [full] = dumpsOf(tab);
    assert.ok(full, "the dump under a full quota");
    await tab.send("Storage.overrideQuotaForOrigin", { origin });
    const [, after] = await done;
    assert.ok(names(full).has(kNotice), "the notice shows");
    assert.equal(full.store.partite, before.store.partite + 2, "the game plays on what it has");
    assert.ok(await tab.eval("Module.mzArchivio.fallite > 0"), "a transaction failed");
    assert.deepEqual(after.store, plus(before.store, { partite: 3, partitef: 3 }));

    await browser.close({ keepProfile: true });
    browser = await launch({ profile });
    assert.deepEqual(await stored(browser), after.store);
  } finally {
    await browser.close();
  }
});

await step("a first read that fails plays without saving and writes nothing over the store", async () => {
  let browser = await launch();
  const profile = browser.profile;
  try {
    const tab = await newTab(browser);
    await play(tab, "inizio.txt");
    await tab.close();
    const kept = await stored(browser);
    // The page's first transaction is aborted, as a full disk or a broken database would.
    const broken = await newTab(browser);
    await broken.send("Page.addScriptToEvaluateOnNewDocument", {
      source: `(() => {
        const open = IDBDatabase.prototype.transaction;
        let first = true;
        IDBDatabase.prototype.transaction = function (...args) {
          const t = open.apply(this, args);
          if (first) { first = false; t.abort(); }
          return t;
        };
      })();`,
    });
    const [played] = await play(broken, "senza-lettura.txt", { waitSaved: false });
    assert.ok(names(played).has(kNotice), "the notice shows");
    assert.deepEqual(played.store, { partite: 2, partitef: 2 }, "played from the defaults");
    assert.equal(await broken.eval("Module.mzArchivio.transazioni"), 0, "nothing written");
    await broken.close();
    await browser.close({ keepProfile: true });
    browser = await launch({ profile });
    assert.deepEqual(await stored(browser), kept);
  } finally {
    await browser.close();
  }
});

await step("a browser killed right after a raise is committed keeps it", async () => {
  let browser = await launch();
  const profile = browser.profile;
  const took = [];
  try {
    for (let i = 1; i <= 3; ++i) {
      const tab = await newTab(browser);
      await play(tab, "una.txt", { waitSaved: false });
      const saved = await tab.until("Module.mzPagina.salvato() && { ms: Module.mzArchivio.ultimaMs }",
        10, "the raise committed");
      await browser.kill();
      took.push(saved.ms);
      browser = await launch({ profile });
      assert.equal((await stored(browser)).partite, i, `after kill ${i}`);
    }
    console.log(`     raises committed in ${took.map((t) => t?.toFixed(1)).join(", ")} ms`);
  } finally {
    await browser.close();
  }
});

await step("the older page's store is brought over once, also by two tabs at once, and what an older tab saves later too", async () => {
  let browser = await launch();
  try {
    const older = olderStore(consent + options + starts(20, 2) + starts(4, 4));
    assert.equal(older.values.partite, 24);
    await putOlderStore(browser, older, Date.UTC(2026, 0, 1));

    const tabs = [await newTab(browser), await newTab(browser)];
    await Promise.all(tabs.map((t) => play(t, "cinque.txt")));
    const both = plus(older.values, { partite: 10, partited: 10 });
    assert.deepEqual(await stored(browser), both);

    // A tab of the older page, still open, saved three more games and another deck since.
    const later = olderStore(consent + options + starts(20, 2) + starts(4, 4) + starts(3, 4) +
      "load Menu\nrun 2.5\nclick No\nrun 1\nclick Opzioni\nrun 2\nclick lombarde\nrun 0.5\n");
    await putOlderStore(browser, later, Date.UTC(2026, 0, 2));
    const tab = await newTab(browser);
    await play(tab, "una.txt");
    assert.deepEqual(await stored(browser),
      { ...plus(both, { partite: 4, partitem: 3, partitef: 1 }), Mazzo: 1 });
  } finally {
    await browser.close();
  }
});

server.close();
rmSync(prove, { recursive: true, force: true });
t.end();
