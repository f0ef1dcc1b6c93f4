// The page's flow in Debian's Firefox ESR (headless, where it has no WebGL: the page draws through
// the 2D context), as a 412 x 915 phone at pixel ratios of 1 and 2.6: splash, consent, menu,
// difficulty, the table and a deal, each screen filled and each tap landing where it is seen.
// Skipped, saying so, where firefox-esr is not installed.
//   node --experimental-websocket tests/web/firefox.test.mjs PAGE_FOLDER [HEADLESS_PROGRAM]
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { setTimeout as sleep } from "node:timers/promises";

import { serve } from "./chromium.mjs";
import { kFirefox, launchFirefox } from "./firefox.mjs";
import { decodePng, inkOf, changedShare } from "./png.mjs";
import { passi } from "./passi.mjs";

const [pageFolder] = process.argv.slice(2);
if (!pageFolder) {
  console.error("usage: firefox.test.mjs PAGE_FOLDER [HEADLESS_PROGRAM]");
  process.exit(2);
}
if (!existsSync(kFirefox)) {
  console.log(`skipped: no ${kFirefox} (Debian package firefox-esr)`);
  process.exit(0);
}
const kWidth = 412, kHeight = 915;

const t = passi("the page in Firefox");
const server = await serve(pageFolder);
const browser = await launchFirefox();
try {
  for (const ratio of [1, 2.6]) {
    await t.step(`the flow at a pixel ratio of ${ratio}`, async () => {
      const tab = await browser.context();
      await tab.viewport(kWidth, kHeight, ratio);
      await tab.navigate(server.base);
      const scene = (name, seconds = 15) =>
        tab.until(`typeof Module !== "undefined" && Module.mzPagina.scena && Module.mzPagina.scena() === ${JSON.stringify(name)}`,
          seconds, `scene ${name}`);
      const tapOn = async (name) => {
        const at = await tab.eval(`Module.mzPagina.dove(${JSON.stringify(name)})`);
        assert.ok(at, `${name} is not on screen`);
        await tab.tap(at.x, at.y);
      };
      const drawn = async (what) => {
        const image = decodePng(await tab.screenshot());
        const ink = inkOf(image);
        assert.ok(ink.share > 0.05 && ink.colours > 50, `${what} looks blank`);
        return image;
      };
      await tab.until("document.documentElement.dataset.primoFotogramma", 30, "the first frame");
      const canvas = await tab.eval("[Module.canvas.width, Module.canvas.height]");
      assert.deepEqual(canvas, [Math.floor(kWidth * ratio), Math.floor(kHeight * ratio)]);
      // Consent is asked once in the profile; the rating prompt comes down once a game counts.
      await tab.until("['GDPR', 'Menu'].includes(Module.mzPagina.scena())", 20, "consent or the menu");
      if ((await tab.eval("Module.mzPagina.scena()")) === "GDPR") {
        await sleep(1500);
        await drawn("the consent screen");
        await tapOn("Ok");
        await scene("Menu", 10);
      }
      await sleep(2500);
      await drawn("the menu");
      if (await tab.eval("!!Module.mzPagina.dove('No')")) {
        await tapOn("No");
        await sleep(1500);
      }
      await tapOn("Gioca");
      await scene("Difficoltà", 10);
      await sleep(1500);
      await tapOn("Gioca1");
      await scene("Gioco", 10);
      await sleep(3000);
      const table = await drawn("the table");
      await tapOn("Mazzo");
      await sleep(2500);
      const dealt = await drawn("the table after a deal");
      assert.ok(changedShare(table, dealt, [0, 0, table.width, table.height]) > 0.01, "the deal changed nothing");
      console.log(`     drawn with ${await tab.eval("document.documentElement.dataset.disegno || 'webgl'")}`);
      await browser.send("browsingContext.close", { context: tab.id });
    });
  }
} finally {
  await browser.close();
  server.close();
}
t.end();
