// Serves the page's folder over HTTP, each file compressed as the browser accepts it (the .br and
// .gz copies the build made beside it), for scripts/web --serve and the browser's test.
//   node serve.mjs [--host ADDRESS] [--port N] [--mount /PREFIX/=FOLDER]... [--log] FOLDER
// Port 0 takes a free one. --log prints "sent PATH BYTES" for each file sent, as sent (compressed
// or not; 0 for "not modified"), for a measurement of what the page downloads. Prints "serving
// http://HOST:PORT/" once it listens. Of FOLDER, only the files its pagina.txt names are sent
// (and their compressed copies): the build folder around them holds the build's own files, which
// are nobody else's business. A mounted folder is sent whole.
//
// The files themselves go through Debian's node-send (ranges, validators, a read stream closed
// whatever becomes of the request), found on NODE_PATH (/usr/share/nodejs). It listens on every
// interface for phones, so it must outlive anything a client or a rebuild does: a download cut
// short closes its file, a file that vanishes or changes while it is sent answers 404 or 503 (or,
// once its first bytes have gone, ends the connection), and nothing a request does stops the
// process.
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { promises as fs } from "node:fs";
import path from "node:path";

const require = createRequire(import.meta.url);
let send;
try {
  send = require("send");
} catch (e) {
  console.error(
    `serve.mjs needs Debian's node-send (apt-get install node-send) on NODE_PATH=/usr/share/nodejs: ${e.message}`
  );
  process.exit(2);
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
};

function parseArgs(argv) {
  const o = { host: "127.0.0.1", port: 8000, mounts: [] };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === "--host") o.host = argv[++i];
    else if (a === "--port") o.port = Number(argv[++i]);
    else if (a === "--log") o.log = true;
    else if (a === "--mount") {
      const [prefix, folder] = argv[++i].split("=");
      o.mounts.push({ prefix, folder: path.resolve(folder) });
    } else o.root = path.resolve(a);
  }
  if (!o.root || !Number.isInteger(o.port)) {
    console.error("usage: serve.mjs [--host ADDRESS] [--port N] [--mount /PREFIX/=FOLDER] [--log] FOLDER");
    process.exit(2);
  }
  return o;
}

const options = parseArgs(process.argv.slice(2));

// The list of the page's files, read again whenever a rebuild has changed it; while it cannot be
// read (a rebuild writing it), the last one read holds.
const listFile = path.join(options.root, "pagina.txt");
let pageFiles = null;
let listStamp = "";
async function currentPageFiles() {
  try {
    const s = await fs.stat(listFile);
    const stamp = `${s.size}-${s.mtimeMs}`;
    if (stamp !== listStamp) {
      const text = await fs.readFile(listFile, "utf8");
      pageFiles = new Set(text.split("\n").filter((l) => l));
      listStamp = stamp;
    }
  } catch {
    // Kept as it was.
  }
  return pageFiles;
}
if (!(await currentPageFiles())) {
  console.error(`serve.mjs: ${options.root} is not a built page (no readable pagina.txt)`);
  process.exit(2);
}

// The file a request names, never outside its folder; null when there is none to send.
function fileFor(urlPath, listed) {
  let folder = options.root;
  let rest = urlPath;
  let mounted = false;
  for (const m of options.mounts) {
    if (urlPath.startsWith(m.prefix)) {
      folder = m.folder;
      rest = urlPath.slice(m.prefix.length);
      mounted = true;
      break;
    }
  }
  if (rest === "" || rest.endsWith("/")) rest += "index.html";
  if (rest.split("/").some((part) => part.startsWith("."))) return null;
  if (!mounted && !listed.has(rest.replace(/^\//, ""))) return null;
  const file = path.resolve(folder, "." + path.posix.normalize("/" + rest));
  return file.startsWith(folder + path.sep) ? file : null;
}

async function isFile(file) {
  try {
    return (await fs.stat(file)).isFile();
  } catch {
    return false;
  }
}

function answer(res, status, text, headers = {}) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  const body = text + "\n";
  res.writeHead(status, {
    "Content-Type": "text/plain; charset=utf-8",
    "Content-Length": Buffer.byteLength(body),
    "Cache-Control": "no-store",
    ...headers,
  });
  res.end(res.req.method === "HEAD" ? undefined : body);
}

// A file that vanished is not found; any other trouble with it (a rebuild midway, too many open
// files) is worth trying again in a moment.
function answerTrouble(res, status, err) {
  if (status === 404 || status === 403 || err?.code === "ENOENT" || err?.code === "ENOTDIR")
    answer(res, 404, "not found");
  else if (status === 400) answer(res, 400, "bad request");
  else if (status === 412) answer(res, 412, "precondition failed");
  else if (status === 416) answer(res, 416, "range not satisfiable", err?.headers ?? {});
  else answer(res, 503, "try again", { "Retry-After": "1" });
}

async function handle(req, res) {
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let urlPath;
  try {
    urlPath = decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch {
    answer(res, 400, "bad request");
    return;
  }
  const file = urlPath.includes("\0") ? null : fileFor(urlPath, await currentPageFiles());
  if (!file) {
    answer(res, 404, "not found");
    return;
  }
  const accepted = String(req.headers["accept-encoding"] || "");
  let sent = file;
  let encoding = "identity";
  for (const [name, suffix] of [
    ["br", ".br"],
    ["gzip", ".gz"],
  ]) {
    if (accepted.includes(name) && (await isFile(file + suffix))) {
      sent = file + suffix;
      encoding = name;
      break;
    }
  }
  res.setHeader("Content-Type", types[path.extname(file)] || "application/octet-stream");
  // The service worker keeps the game; the browser's own cache asks every time.
  res.setHeader("Cache-Control", "no-cache");
  res.setHeader("Vary", "Accept-Encoding");
  if (encoding !== "identity") res.setHeader("Content-Encoding", encoding);

  // As the origin, the server answers a validator whatever the request's own cache directives:
  // fetch() adds "no-cache" to every request that carries a validator of its own, and send would
  // then never answer "not modified".
  delete req.headers["cache-control"];
  // send decodes the path it is given.
  const named = sent.split(path.sep).map(encodeURIComponent).join("/");
  const stream = send(req, named, { dotfiles: "allow", index: false, redirect: false, etag: false });
  stream.on("headers", (r, p, stat) => {
    // A validator, so that a second fetch of an unchanged file (the service worker's, after the
    // page's own) costs a "not modified" instead of the file again; one per encoding, since each
    // is other bytes.
    r.setHeader("ETag", `"${stat.size.toString(36)}-${Math.floor(stat.mtimeMs).toString(36)}-${encoding}"`);
  });
  stream.on("directory", () => answer(res, 404, "not found"));
  stream.on("error", (err) => answerTrouble(res, err.status, err));
  stream.on("stream", (reading) => {
    // A file cut shorter while it was sent (a rebuild writing it in place) would leave the
    // client waiting for bytes promised: the connection ends instead, so the client knows.
    const promised = Number(res.getHeader("Content-Length"));
    let read = 0;
    reading.on("data", (chunk) => (read += chunk.length));
    reading.on("end", () => {
      if (read < promised) process.nextTick(() => req.socket.destroy());
    });
  });
  if (options.log)
    res.once("finish", () => {
      if (res.statusCode === 304) console.log(`sent ${urlPath} 0`);
      else if (req.method === "GET" && (res.statusCode === 200 || res.statusCode === 206))
        console.log(`sent ${urlPath} ${res.getHeader("Content-Length")}`);
    });
  stream.pipe(res);
}

const server = createServer((req, res) => {
  handle(req, res).catch((err) => answerTrouble(res, 503, err));
});
// A client that stops reading holds its file and socket: after two quiet minutes both go.
server.setTimeout(120000, (socket) => socket.destroy());
server.on("error", (err) => {
  console.error(`serve.mjs: ${err.message}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const shown = options.host === "0.0.0.0" ? "127.0.0.1" : options.host;
  console.log(`serving http://${shown}:${port}/`);
});
