// Debian's Chromium, headless, driven over the DevTools protocol with node's own WebSocket: no
// npm package, no browser download. The browser reaches the loopback only, and keeps its profile
// in a folder of its own that goes with it. The page's own server comes with it.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

import { finche } from "./passi.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

// The page's server (scripts/lib/web/serve.mjs) on a free port of the loopback, with other
// folders beside the page ({"/prove/": FOLDER}). Answers the page's address, `sent` (each file
// sent so far, {path, bytes} as they went on the wire), the server's process (`process`) and a
// close().
export async function serve(pageFolder, mounts = {}) {
  const args = [path.join(root, "scripts/lib/web/serve.mjs"), "--port", "0", "--log"];
  for (const [prefix, folder] of Object.entries(mounts)) args.push("--mount", `${prefix}=${folder}`);
  // Debian's node libraries (node-send) live there.
  const nodePath = ["/usr/share/nodejs", ...(process.env.NODE_PATH ?? "").split(":").filter((p) => p)].join(":");
  const server = spawn(process.execPath, [...args, pageFolder], {
    stdio: ["ignore", "pipe", "inherit"],
    env: { ...process.env, NODE_PATH: nodePath },
  });
  const sent = [];
  let heard = "";
  const base = await new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => {
      heard += d;
      const lines = heard.split("\n");
      heard = lines.pop();
      for (const l of lines) {
        const served = /^serving (http:\S+)/.exec(l);
        if (served) resolve(served[1]);
        const file = /^sent (\S+) (\d+)$/.exec(l);
        if (file) sent.push({ path: file[1], bytes: Number(file[2]) });
      }
    });
    server.once("exit", () => reject(new Error("the server stopped")));
  });
  return { base, sent, process: server, close: () => server.kill() };
}

export const kChromium = process.env.MZ_CHROMIUM || "/usr/bin/chromium";

// A protocol connection: send() answers with the result, on() and once() hear events.
class Connection {
  constructor(socket) {
    this.socket = socket;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    socket.addEventListener("message", (m) => this.receive(JSON.parse(m.data)));
    socket.addEventListener("close", () => {
      for (const { reject } of this.waiting.values()) reject(new Error("the browser went away"));
      this.waiting.clear();
    });
  }
  receive(msg) {
    if (msg.id !== undefined) {
      const w = this.waiting.get(msg.id);
      if (!w) return;
      this.waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(`${w.method}: ${msg.error.message}`));
      else w.resolve(msg.result);
      return;
    }
    for (const l of [...this.listeners])
      if (l.method === msg.method && (l.session === undefined || l.session === msg.sessionId))
        l.callback(msg.params, msg.sessionId);
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify(msg));
    });
  }
  on(method, callback, session = undefined) {
    const l = { method, callback, session };
    this.listeners.push(l);
    return () => (this.listeners = this.listeners.filter((x) => x !== l));
  }
}

// A tab: the protocol's calls bound to its session, and what its console says.
export class Tab {
  constructor(connection, sessionId, targetId) {
    this.c = connection;
    this.session = sessionId;
    this.targetId = targetId;
    this.console = [];
    this.c.on(
      "Runtime.consoleAPICalled",
      (p) => this.console.push(p.args.map((a) => a.value ?? a.description ?? "").join(" ")),
      sessionId
    );
    this.c.on(
      "Runtime.exceptionThrown",
      (p) => this.console.push("exception: " + (p.exceptionDetails.exception?.description ?? p.exceptionDetails.text)),
      sessionId
    );
  }
  send(method, params = {}) {
    return this.c.send(method, params, this.session);
  }
  on(method, callback) {
    return this.c.on(method, callback, this.session);
  }
  // The value of a JavaScript expression in the page (promises awaited).
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
    return r.result.value;
  }
  // Waits until the expression is true in the page, or fails after `seconds`.
  async until(expression, seconds, what = expression) {
    return finche(() => this.eval(expression), seconds, what);
  }
  async navigate(url) {
    const loaded = new Promise((resolve) => {
      const off = this.on("Page.loadEventFired", () => {
        off();
        resolve();
      });
    });
    await this.send("Page.navigate", { url });
    await loaded;
  }
  // A phone: a portrait touch screen of width x height CSS pixels at this pixel ratio.
  async emulatePhone(width, height, ratio) {
    await this.send("Emulation.setDeviceMetricsOverride", {
      width,
      height,
      deviceScaleFactor: ratio,
      mobile: true,
      screenOrientation: { type: "portraitPrimary", angle: 0 },
    });
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }
  // A tap of the first finger at (x, y) CSS pixels, held for `holdMs`.
  async tap(x, y, holdMs = 80) {
    const point = [{ x, y, id: 0 }];
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
    await sleep(holdMs);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }
  close() {
    return this.c.send("Target.closeTarget", { targetId: this.targetId });
  }
  // The page as the screen shows it, a PNG.
  async screenshot() {
    const r = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(r.data, "base64");
  }
}

// Every process below `pid`, from the parents named in /proc.
function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;
    }
    // The name in brackets may hold spaces: the parent is the second field after it.
    const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  const found = [];
  const todo = [pid];
  while (todo.length) {
    for (const c of children.get(todo.pop()) ?? []) {
      found.push(c);
      todo.push(c);
    }
  }
  return found;
}

// Starts the browser, with `extra` flags beside its own; close() ends it and removes its profile.
export async function launch({ profile = undefined, extra = [] } = {}) {
  if (!existsSync(kChromium)) throw new Error(`no browser at ${kChromium} (Debian package chromium)`);
  const dir = profile ?? mkdtempSync(path.join(tmpdir(), "mz-chromium-"));
  const args = [
    "--headless=new",
    "--remote-debugging-port=0",
    `--user-data-dir=${dir}`,
    // Nothing leaves the machine: every host name but the loopback fails to resolve.
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--no-default-browser-check",
    "--metrics-recording-only",
    // WebGL in a headless browser without a GPU.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    // Sound plays without a speaker, and starts only after a gesture, as on a phone.
    "--autoplay-policy=user-gesture-required",
    "--mute-audio",
  ];
  args.push(...extra);
  // Root cannot have the browser's sandbox.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // A profile used before still names the port of its last browser.
  const portFile = path.join(dir, "DevToolsActivePort");
  rmSync(portFile, { force: true });
  const child = spawn(kChromium, [...args, "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr = (stderr + d).slice(-4000)));

  const end = Date.now() + 30000;
  while (!existsSync(portFile) || readFileSync(portFile, "utf8").split("\n").length < 2) {
    if (child.exitCode !== null) throw new Error(`the browser stopped at once:\n${stderr}`);
    if (Date.now() > end) throw new Error(`the browser did not start:\n${stderr}`);
    await sleep(50);
  }
  const [port, wsPath] = readFileSync(portFile, "utf8").trim().split("\n");
  const socket = new WebSocket(`ws://127.0.0.1:${port}${wsPath}`);
  await new Promise((resolve, reject) => {
    socket.addEventListener("open", resolve, { once: true });
    socket.addEventListener("error", () => reject(new Error("no DevTools connection")), { once: true });
  });
  const connection = new Connection(socket);
  return {
    connection,
    profile: dir,
    // The browser's first process, the parent of its others.
    pid: child.pid,
    // A new tab, attached, with its console heard. In a window of its own (`newWindow`) it is
    // visible, and runs its frames, beside the others; otherwise only the last one does.
    async tab({ newWindow = false } = {}) {
      const { targetId } = await connection.send("Target.createTarget", { url: "about:blank", newWindow });
      const { sessionId } = await connection.send("Target.attachToTarget", { targetId, flatten: true });
      const tab = new Tab(connection, sessionId, targetId);
      await tab.send("Page.enable");
      await tab.send("Runtime.enable");
      return tab;
    },
    // Ends the browser and every process of it at once, as a crash or a phone's task killer
    // would, keeping its profile: nothing gets to finish what it was writing.
    async kill() {
      const family = descendants(child.pid);
      for (const pid of [child.pid, ...family]) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // Gone already.
        }
      }
      if (child.exitCode === null && child.signalCode === null)
        await new Promise((resolve) => child.once("exit", resolve));
      socket.close();
    },
    async close({ keepProfile = false } = {}) {
      try {
        await connection.send("Browser.close");
      } catch {
        // Already gone.
      }
      const gone = new Promise((resolve) => child.once("exit", resolve));
      const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
      if (child.exitCode === null) await gone;
      clearTimeout(timer);
      socket.close();
      if (!keepProfile) rmSync(dir, { recursive: true, force: true });
    },
  };
}
