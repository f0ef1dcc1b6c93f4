// The page's library cache (scripts/lib/web/deps.sh), shared by every checkout on a machine: its
// lock, and the check of the list of what the page is built from (scripts/lib/web/third-party.txt)
// against what a build uses. Runs the scripts' own functions in bash on a cache of its own.
//   node tests/web/cache.test.mjs [PAGE_FOLDER HEADLESS_PROGRAM]   (both unused)
import assert from "node:assert/strict";
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { passi } from "./passi.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const work = mkdtempSync(path.join(tmpdir(), "mz-cache-"));
const cache = path.join(work, "cache");
const prelude = `set -euo pipefail; MZ_ROOT=${JSON.stringify(root)}; source "$MZ_ROOT/scripts/lib/web/deps.sh";`;
const env = { ...process.env, MZ_WEB_CACHE: cache };

// A bash of the scripts' functions, running `script`; answers what it says, line by line, as
// it says it.
function bash(script) {
  // A group of its own, so that stopping it stops whatever holds the lock with it.
  const child = spawn("bash", ["-c", prelude + script], { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
  const heard = [];
  const waiters = [];
  const hear = (d) => {
    for (const l of String(d).split("\n").filter((x) => x)) heard.push(l.trim());
    for (const w of [...waiters]) if (heard.some((l) => l === w.line)) (waiters.splice(waiters.indexOf(w), 1), w.resolve());
  };
  child.stdout.on("data", hear);
  child.stderr.on("data", hear);
  const exited = new Promise((resolve) => child.once("exit", resolve));
  return {
    heard,
    exited,
    // Waits for the line, for 10 s at most.
    says: (line) =>
      heard.includes(line)
        ? Promise.resolve()
        : new Promise((resolve, reject) => {
            const w = { line, resolve };
            waiters.push(w);
            setTimeout(() => {
              if (waiters.includes(w)) reject(new Error(`never said "${line}", said: ${heard.join(" | ")}`));
            }, 10000).unref();
          }),
    running: () => child.exitCode === null && child.signalCode === null,
    stop: () => {
      try {
        process.kill(-child.pid);
      } catch {
        // Gone already.
      }
    },
  };
}

const t = passi("the cache");
try {
  await t.step("one script at a time changes the cache; builds against it share it", async () => {
    for (const [first, second, waits] of [
      ["exclusive", "exclusive", true],
      ["exclusive", "shared", true],
      ["shared", "exclusive", true],
      ["shared", "shared", false],
    ]) {
      const what = `${first} then ${second}`;
      // The first holds the lock until its input closes (it is stopped).
      const a = bash(`mz_web_lock ${first}; echo held; sleep 30`);
      await a.says("held");
      const b = bash(`mz_web_lock ${second}; echo got`);
      if (waits) {
        await b.says("waiting for another scripts/web using " + cache);
        // It still waits a moment later, then gets it once the first lets go.
        await new Promise((r) => setTimeout(r, 300));
        assert.ok(!b.heard.includes("got"), `${what}: took a lock held by another`);
        a.stop();
      }
      await b.says("got");
      assert.equal(b.heard.some((l) => l.startsWith("waiting")), waits, what);
      a.stop();
      await Promise.all([a.exited, b.exited]);
    }
  });

  await t.step("a lock let go, or turned from one kind to the other, frees the others", async () => {
    // Changing the cache, then building against it: a build waiting to share it starts then.
    const a = bash(`mz_web_lock exclusive; echo held; sleep 1; mz_web_lock shared; echo shared; sleep 30`);
    await a.says("held");
    const b = bash(`mz_web_lock shared; echo got`);
    await b.says("waiting for another scripts/web using " + cache);
    await b.says("got");
    // Each says so in its own time.
    await a.says("shared");
    assert.ok(a.running(), "the first still runs, sharing it");
    a.stop();
    const c = bash(`mz_web_lock exclusive; mz_web_unlock; echo let; sleep 30`);
    await c.says("let");
    const d = bash(`mz_web_lock exclusive; echo got`);
    await d.says("got");
    assert.ok(!d.heard.some((l) => l.startsWith("waiting")), "waited for a lock let go");
    c.stop();
    await Promise.all([a.exited, b.exited, c.exited, d.exited]);
  });

  // A library fetched into a cache of the test's own: a source package with Debian's patches,
  // and one of ours beside the recipe.
  const src = path.join(work, "src");
  mkdirSync(path.join(src, "debian/patches"), { recursive: true });
  writeFileSync(path.join(src, "debian/patches/series"), "# applied in order\nfirst.patch -p1\n\nsecond.patch\n");
  execFileSync("tar", ["-cJf", path.join(src, "demo_1.0-2.debian.tar.xz"), "-C", src, "debian"]);
  writeFileSync(path.join(src, "fetched"), "version 1.0-2\nwith debian changes\n");
  const ours = path.join(root, "scripts/lib/web/patches");
  const installed = execFileSync("dpkg-query", ["-W", "-f=${Version}", "bash"], { encoding: "utf8" });
  const list = path.join(work, "third-party.txt");
  // Runs the check against `entry` as the list, with the patch of ours given.
  function check(entry, patch = "cairo-spline-point-functions.patch") {
    writeFileSync(list, `# the list\n\n${entry}\n\npackage: bash\nversion: ${installed}\nlicence: GPL-3+\n`);
    return spawnSync(
      "bash",
      [
        "-c",
        `${prelude} MZ_WEB_THIRD_PARTY=${JSON.stringify(list)}; MZ_WEB_THIRD_PARTY_PACKAGES=bash;
         MZ_WEB_LIBS=demo; MZ_WEB_SOURCE[demo]=demo; MZ_WEB_SRCDIR[demo]=${JSON.stringify(src)};
         MZ_WEB_FILES[demo]="toolchain.cmake patches/${patch}"; mz_web_check_third_party`,
      ],
      { env, encoding: "utf8" }
    );
  }
  const sha = execFileSync("sha256sum", [path.join(ours, "cairo-spline-point-functions.patch")], { encoding: "utf8" }).slice(0, 16);
  const good = `library: demo\nsource: demo 1.0-2\ndebian-patches: first.patch\n    second.patch\nour-patches: cairo-spline-point-functions.patch sha256:${sha}\nlicence: MIT\nin: a test`;

  await t.step("the list of what the page is built from is checked at build", async () => {
    const r = check(good);
    assert.equal(r.status, 0, r.stderr);
    for (const [what, entry, shown] of [
      ["another Debian version", good.replace("demo 1.0-2", "demo 1.0-1"), "source: demo 1.0-2"],
      ["Debian's patches in another order", good.replace("first.patch\n    second.patch", "second.patch first.patch"),
        "debian-patches: first.patch second.patch"],
      ["a patch of Debian's left out", good.replace("\n    second.patch", ""), "debian-patches: first.patch second.patch"],
      ["a patch of ours changed", good.replace(`sha256:${sha}`, "sha256:0000000000000000"), `sha256:${sha}`],
      ["a patch of ours not listed", good.replace(/our-patches: .*/, "our-patches: none"), `sha256:${sha}`],
      ["no entry", "", "library: demo"],
    ]) {
      const r = check(entry);
      assert.equal(r.status, 1, what);
      assert.match(r.stderr, /does not say what the page is built from \(above\): demo\./, what);
      assert.ok(r.stderr.includes(shown), `${what}: the fix is shown:\n${r.stderr}`);
    }
    // A Debian package taken as installed, at another version than the list's.
    writeFileSync(list, `${good}\n\npackage: bash\nversion: 0.1\n`);
    const p = spawnSync("bash", ["-c", `${prelude} MZ_WEB_THIRD_PARTY=${JSON.stringify(list)};
      MZ_WEB_THIRD_PARTY_PACKAGES=bash; MZ_WEB_LIBS=""; mz_web_check_third_party`], { env, encoding: "utf8" });
    assert.equal(p.status, 1);
    assert.ok(p.stderr.includes(`version: ${installed}`), p.stderr);
  });

  await t.step("the list in the checkout has an entry for every library and package", async () => {
    const r = spawnSync("bash", ["-c", `${prelude} mz_web_read_recipes;
      for n in $MZ_WEB_LIBS $MZ_WEB_THIRD_PARTY_PACKAGES; do echo "$n=$(mz_web_third_party_recorded "$n" | head -n 1)"; done`],
      { env, encoding: "utf8" });
    assert.equal(r.status, 0, r.stderr);
    for (const line of r.stdout.trim().split("\n")) {
      const [name, first] = line.split("=");
      assert.ok(first === `library: ${name}` || first === `package: ${name}`, `no entry for ${name}`);
    }
  });
} finally {
  rmSync(work, { recursive: true, force: true });
}
t.end();
