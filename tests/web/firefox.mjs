// Debian's Firefox ESR, headless, driven over WebDriver BiDi with node's own WebSocket: no npm
// package, no driver or browser download. Its profile sends nothing but to the loopback (every
// other address goes to a proxy that is not there), and goes with it.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";

import { finche } from "./passi.mjs";

export const kFirefox = process.env.MZ_FIREFOX || "/usr/bin/firefox-esr";

async function freePort() {
  const s = createServer();
  await new Promise((r) => s.listen(0, "127.0.0.1", r));
  const { port } = s.address();
  await new Promise((r) => s.close(r));
  return port;
}

// A browsing context: evaluate, wait, tap, look.
class Context {
  constructor(browser, id) {
    this.b = browser;
    this.id = id;
  }
  // The value of an expression in the page, as JSON comes back (promises awaited).
  async eval(expression) {
    const r = await this.b.send("script.evaluate", {
      expression: `Promise.resolve(${expression}).then((v) => JSON.stringify(v === undefined ? null : v))`,
      target: { context: this.id },
      awaitPromise: true,
      resultOwnership: "none",
    });
    if (r.type === "exception") throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return JSON.parse(r.result.value);
  }
  async until(expression, seconds, what = expression) {
    return finche(() => this.eval(expression), seconds, what, 100);
  }
  navigate(url) {
    return this.b.send("browsingContext.navigate", { context: this.id, url, wait: "complete" });
  }
  // A viewport of width x height CSS pixels at this pixel ratio.
  viewport(width, height, ratio) {
    return this.b.send("browsingContext.setViewport", {
      context: this.id,
      viewport: { width, height },
      devicePixelRatio: ratio,
    });
  }
  // A tap of one finger at (x, y) CSS pixels.
  tap(x, y) {
    return this.b.send("input.performActions", {
      context: this.id,
      actions: [
        {
          type: "pointer",
          id: "dito",
          parameters: { pointerType: "touch" },
          actions: [
            { type: "pointerMove", x: Math.round(x), y: Math.round(y) },
            { type: "pointerDown", button: 0 },
            { type: "pause", duration: 80 },
            { type: "pointerUp", button: 0 },
          ],
        },
      ],
    });
  }
  async screenshot() {
    const r = await this.b.send("browsingContext.captureScreenshot", { context: this.id });
    return Buffer.from(r.data, "base64");
  }
}

// Starts the browser; close() ends it and removes its profile.
export async function launchFirefox() {
  if (!existsSync(kFirefox)) throw new Error(`no browser at ${kFirefox} (Debian package firefox-esr)`);
  const profile = mkdtempSync(path.join(tmpdir(), "mz-firefox-"));
  writeFileSync(
    path.join(profile, "user.js"),
    [
      // Nothing leaves the machine: every address but the loopback's goes to a dead proxy.
      'user_pref("network.proxy.type", 1);',
      'user_pref("network.proxy.http", "127.0.0.1");',
      'user_pref("network.proxy.http_port", 9);',
      'user_pref("network.proxy.ssl", "127.0.0.1");',
      'user_pref("network.proxy.ssl_port", 9);',
      'user_pref("network.proxy.no_proxies_on", "127.0.0.1");',
      'user_pref("network.proxy.allow_hijacking_localhost", false);',
      'user_pref("network.dns.disablePrefetch", true);',
      'user_pref("app.update.enabled", false);',
      'user_pref("browser.safebrowsing.malware.enabled", false);',
      'user_pref("browser.safebrowsing.phishing.enabled", false);',
      'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
      'user_pref("toolkit.telemetry.enabled", false);',
      // Sound starts only after a gesture, as on a phone.
      'user_pref("media.autoplay.default", 1);',
      "",
    ].join("\n")
  );
  const port = await freePort();
  const child = spawn(kFirefox, ["--headless", "--no-remote", "--profile", profile, `--remote-debugging-port=${port}`],
    { stdio: ["ignore", "ignore", "pipe"], env: { ...process.env, MOZ_HEADLESS: "1" } });
  let stderr = "";
  const listening = new Promise((resolve, reject) => {
    child.stderr.on("data", (d) => {
      stderr = (stderr + d).slice(-4000);
      if (/WebDriver BiDi listening on/.test(stderr)) resolve();
    });
    child.once("exit", () => reject(new Error(`the browser stopped:\n${stderr}`)));
    setTimeout(() => reject(new Error(`the browser did not start:\n${stderr}`)), 60000).unref();
  });
  await listening;
  const socket = new WebSocket(`ws://127.0.0.1:${port}/session`);
  await new Promise((resolve, reject) => {
    socket.addEventListener("open", resolve, { once: true });
    socket.addEventListener("error", () => reject(new Error("no BiDi connection")), { once: true });
  });
  let nextId = 1;
  const waiting = new Map();
  socket.addEventListener("message", (m) => {
    const msg = JSON.parse(m.data);
    const w = waiting.get(msg.id);
    if (!w) return;
    waiting.delete(msg.id);
    if (msg.type === "error") w.reject(new Error(`${w.method}: ${msg.error}: ${msg.message}`));
    else w.resolve(msg.result);
  });
  const browser = {
    send(method, params = {}) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject, method });
        socket.send(JSON.stringify({ id, method, params }));
      });
    },
    async context() {
      const { context } = await browser.send("browsingContext.create", { type: "tab" });
      return new Context(browser, context);
    },
    async close() {
      try {
        await browser.send("browser.close");
      } catch {
        // Already gone.
      }
      const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
      if (child.exitCode === null) await new Promise((r) => child.once("exit", r));
      clearTimeout(timer);
      rmSync(profile, { recursive: true, force: true });
    },
  };
  await browser.send("session.new", { capabilities: {} });
  return browser;
}
