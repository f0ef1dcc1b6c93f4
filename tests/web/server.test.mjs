// The page's server (scripts/lib/web/serve.mjs), which a phone reaches over the network, against
// what clients and a rebuild do to it: downloads abandoned midway, files removed, cut short or
// replaced while they are sent, ranges and validators. It serves a small page of its own (no
// build needed) on the loopback.
//   node tests/web/server.test.mjs [PAGE_FOLDER HEADLESS_PROGRAM]   (both unused)
// MZ_SERVER_ABANDONED sets how many downloads are abandoned (2000 unless told).
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, rmSync, writeFileSync, mkdirSync, renameSync, truncateSync, rmdirSync, unlinkSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { randomBytes } from "node:crypto";
import { gzipSync } from "node:zlib";

import { serve } from "./chromium.mjs";
import { passi } from "./passi.mjs";

const kAbandoned = Number(process.env.MZ_SERVER_ABANDONED ?? 2000);
const kBig = 8 << 20; // more than the sockets' buffers hold, so a download is midway when cut

// A page: its list, its index, a large file with a compressed copy, and what the build folder
// also holds.
const page = mkdtempSync(path.join(tmpdir(), "mz-server-"));
const big = randomBytes(kBig);
const index = Buffer.from("<!doctype html><p>Mazzetti</p>\n");
writeFileSync(path.join(page, "pagina.txt"), "index.html\ngrande.bin\nmobile.bin\nsw.js\n");
writeFileSync(path.join(page, "index.html"), index);
writeFileSync(path.join(page, "index.html.gz"), gzipSync(index));
writeFileSync(path.join(page, "grande.bin"), big);
writeFileSync(path.join(page, "mobile.bin"), big);
writeFileSync(path.join(page, "CMakeCache.txt"), "private\n");

const server = await serve(page);
const base = server.base;
const { port } = new URL(base);
const openFiles = () => readdirSync(`/proc/${server.process.pid}/fd`).length;
const alive = () => server.process.exitCode === null && server.process.signalCode === null;

// Waits until the server holds no more open files than `most`, or `seconds` have passed;
// answers how many it holds.
async function settle(most, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let n = openFiles();
  while (n > most && Date.now() < end) {
    await sleep(50);
    n = openFiles();
  }
  return n;
}

// One download of `file` cut short by the client once its first bytes have come.
function abandon(file) {
  return new Promise((resolve) => {
    const socket = connect(Number(port), "127.0.0.1", () => {
      socket.write(`GET /${file} HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: identity\r\n\r\n`);
    });
    socket.once("data", () => {
      socket.destroy();
      resolve(true);
    });
    socket.once("error", () => resolve(false));
    socket.once("close", () => resolve(false));
  });
}

const t = passi("the server");
try {
  await t.step("it sends the page's files, ranges of them and 'not modified', and nothing else", async () => {
    // The files as they are, not compressed (fetch() asks for gzip and br unless told).
    const plain = { "Accept-Encoding": "identity" };
    const etag = (await fetch(base, { method: "HEAD", headers: plain })).headers.get("etag");
    assert.ok(etag, "a validator");
    const bigTag = (await fetch(base + "grande.bin", { method: "HEAD", headers: plain })).headers.get("etag");
    for (const [file, headers, status] of [
      ["", {}, 200],
      ["grande.bin", {}, 200],
      ["grande.bin", { Range: "bytes=100-199" }, 206],
      ["grande.bin", { Range: "bytes=-10" }, 206],
      ["grande.bin", { Range: `bytes=${kBig}-` }, 416],
      ["", { "If-None-Match": etag }, 304],
      ["", { "If-None-Match": `W/${etag}` }, 304],
      ["", { "If-None-Match": "*" }, 304],
      ["", { "If-None-Match": `"other", ${etag}` }, 304],
      ["", { "If-None-Match": '"other"' }, 200],
      ["grande.bin", { "If-None-Match": etag }, 200],
      ["grande.bin", { "If-None-Match": `W/${bigTag}`, Range: "bytes=0-9" }, 304],
      ["CMakeCache.txt", {}, 404],
      ["pagina.txt", {}, 404],
      ["nowhere.js", {}, 404],
      ["%2e%2e/%2e%2e/etc/passwd", {}, 404],
      [".git/config", {}, 404],
      ["%00", {}, 404],
    ]) {
      const r = await fetch(base + file, { headers: { ...plain, ...headers } });
      const body = Buffer.from(await r.arrayBuffer());
      const what = `/${file} ${JSON.stringify(headers)}`;
      assert.equal(r.status, status, what);
      if (status === 206) {
        const [, from, to, whole] = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(r.headers.get("content-range"));
        assert.equal(Number(whole), kBig, what);
        assert.deepEqual(body, big.subarray(Number(from), Number(to) + 1), what);
      }
      if (status === 200 && file === "grande.bin") assert.deepEqual(body, big, what);
    }
    // The compressed copy, with a validator of its own.
    const gz = await fetch(base, { headers: { "Accept-Encoding": "gzip" } });
    assert.equal(gz.headers.get("content-encoding"), "gzip");
    assert.deepEqual(Buffer.from(await gz.arrayBuffer()), index);
    assert.notEqual(gz.headers.get("etag"), etag);
    assert.equal((await fetch(base, { method: "POST" })).status, 405);
  });

  await t.step(`${kAbandoned} downloads abandoned midway leave no file open`, async () => {
    const baseline = await settle(0, 0.5);
    let most = baseline;
    let cut = 0;
    let next = 0;
    const worker = async () => {
      while (next < kAbandoned) {
        ++next;
        if (await abandon("grande.bin")) ++cut;
        if (next % 100 === 0) most = Math.max(most, openFiles());
      }
    };
    await Promise.all(Array.from({ length: 32 }, worker));
    assert.ok(alive(), "the server stopped");
    const after = await settle(baseline);
    console.log(`     open files: ${baseline} before, up to ${most} during, ${after} after ${cut} downloads cut short`);
    assert.equal(cut, kAbandoned, "every download began");
    assert.ok(after <= baseline, `${after} files open after, ${baseline} before`);
    const r = await fetch(base + "grande.bin");
    assert.equal(r.status, 200);
    assert.equal((await r.arrayBuffer()).byteLength, kBig);
  });

  await t.step("files removed, cut short and replaced while they are sent leave it up", async () => {
    const baseline = await settle(0, 0.5);
    const file = path.join(page, "mobile.bin");
    const statuses = new Map();
    let cutShort = 0;
    let done = false;
    // A rebuild's ways with a file: gone, written anew, cut short in place, replaced whole,
    // a folder for a moment.
    const rebuild = async () => {
      for (let i = 0; !done; ++i) {
        try {
          switch (i % 5) {
            case 0:
              unlinkSync(file);
              break;
            case 1:
              writeFileSync(file, big.subarray(0, (i * 7919) % kBig));
              break;
            case 2:
              truncateSync(file, (i * 104729) % 4096);
              break;
            case 3:
              writeFileSync(file + ".new", big);
              renameSync(file + ".new", file);
              break;
            case 4:
              unlinkSync(file);
              mkdirSync(file);
              await sleep(1);
              rmdirSync(file);
              writeFileSync(file, big);
              break;
          }
        } catch (e) {
          if (e.code !== "ENOENT") throw e;
        }
        await sleep(i % 3);
      }
    };
    const download = async (k) => {
      while (!done) {
        const headers = k % 2 ? { Range: "bytes=1000-" } : {};
        try {
          const r = await fetch(base + "mobile.bin", { headers });
          const length = r.headers.get("content-length");
          const body = await r.arrayBuffer();
          // A body that arrives whole is as long as it was said to be.
          if (length !== null) assert.equal(body.byteLength, Number(length), `status ${r.status}`);
          statuses.set(r.status, (statuses.get(r.status) ?? 0) + 1);
        } catch (e) {
          if (e instanceof assert.AssertionError) throw e;
          ++cutShort; // the connection ended midway: the file changed under it
        }
      }
    };
    const all = Promise.all([rebuild(), ...Array.from({ length: 12 }, (_, k) => download(k))]);
    await Promise.race([all, sleep(4000)]);
    done = true;
    await all;
    writeFileSync(file, big);
    const seen = Object.fromEntries(statuses);
    console.log(`     answers: ${JSON.stringify(seen)}, ${cutShort} connections ended midway`);
    assert.ok(alive(), "the server stopped");
    // 416: a range beyond a file cut short.
    for (const s of statuses.keys()) assert.ok([200, 206, 404, 416, 503].includes(s), `status ${s}`);
    assert.ok(statuses.get(404) > 0 && statuses.get(200) > 0, "the file came and went");
    assert.equal((await fetch(base)).status, 200);
    const after = await settle(baseline);
    assert.ok(after <= baseline, `${after} files open after, ${baseline} before`);
  });
} finally {
  server.close();
  rmSync(page, { recursive: true, force: true });
}
t.end();
