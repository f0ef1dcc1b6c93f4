// The steps of a browser or server test: each is told as "ok" or "FAIL" with its time, and the
// run ends with status 1 when any failed. A failed step stops the steps after it only when asked
// (`stop`), as later steps often stand on what it left.
// Waits until `read()` gives something true, and gives it; fails after `seconds`. A read that
// throws counts as not yet (the page may be between documents).
export async function finche(read, seconds, what, pauseMs = 50) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let v = false;
    try {
      v = await read();
    } catch {
      // Not yet.
    }
    if (v) return v;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, pauseMs));
  }
}

export function passi(what) {
  let failures = 0;
  return {
    async step(name, body, { stop = false } = {}) {
      const start = Date.now();
      try {
        await body();
        console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
        return true;
      } catch (e) {
        ++failures;
        console.log(`FAIL ${name}: ${e.stack || e}`);
        if (stop) throw e;
        return false;
      }
    },
    get failures() {
      return failures;
    },
    end() {
      if (failures === 0) console.log(`${what} passed`);
      else console.log(`${what}: ${failures} step(s) failed`);
      process.exit(failures === 0 ? 0 : 1);
    },
  };
}
