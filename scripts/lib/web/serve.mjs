// Serves the page's folder over HTTP, each file compressed as the browser accepts it (the .br and
// .gz copies the build made beside it), for scripts/web --serve and the browser's test.
//   node serve.mjs [--host ADDRESS] [--port N] [--mount /PREFIX/=FOLDER]... FOLDER
// Port 0 takes a free one. Prints "serving http://HOST:PORT/" once it listens. Of FOLDER, only the
// files its pagina.txt names are sent (and their compressed copies): the build folder around them
// holds the build's own files, which are nobody else's business. A mounted folder is sent whole.
import { createServer } from "node:http";
import { createReadStream, promises as fs } from "node:fs";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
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
    else if (a === "--mount") {
      const [prefix, folder] = argv[++i].split("=");
      o.mounts.push({ prefix, folder: path.resolve(folder) });
    } else o.root = path.resolve(a);
  }
  if (!o.root || !Number.isInteger(o.port)) {
    console.error("usage: serve.mjs [--host ADDRESS] [--port N] [--mount /PREFIX/=FOLDER] FOLDER");
    process.exit(2);
  }
  return o;
}

const options = parseArgs(process.argv.slice(2));
let pageFiles;
try {
  pageFiles = new Set(
    (await fs.readFile(path.join(options.root, "pagina.txt"), "utf8")).split("\n").filter((l) => l)
  );
} catch (e) {
  console.error(`serve.mjs: ${options.root} is not a built page (no pagina.txt): ${e.message}`);
  process.exit(2);
}

// The file a request names, never outside its folder.
function fileFor(urlPath) {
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
  if (!mounted && !pageFiles.has(rest.replace(/^\//, ""))) return null;
  const file = path.resolve(folder, "." + path.posix.normalize("/" + rest));
  return file.startsWith(folder + path.sep) ? file : null;
}

async function exists(file) {
  try {
    return (await fs.stat(file)).isFile();
  } catch {
    return false;
  }
}

const server = createServer(async (req, res) => {
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let urlPath;
  try {
    urlPath = decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  const file = fileFor(urlPath);
  if (!file || !(await exists(file))) {
    res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    return;
  }
  const accepted = String(req.headers["accept-encoding"] || "");
  let sent = file;
  const headers = {
    "Content-Type": types[path.extname(file)] || "application/octet-stream",
    // The service worker keeps the game; the browser's own cache asks every time.
    "Cache-Control": "no-cache",
    Vary: "Accept-Encoding",
  };
  for (const [encoding, suffix] of [
    ["br", ".br"],
    ["gzip", ".gz"],
  ]) {
    if (accepted.includes(encoding) && (await exists(file + suffix))) {
      sent = file + suffix;
      headers["Content-Encoding"] = encoding;
      break;
    }
  }
  headers["Content-Length"] = (await fs.stat(sent)).size;
  res.writeHead(200, headers);
  if (req.method === "HEAD") res.end();
  else createReadStream(sent).pipe(res);
});

server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const shown = options.host === "0.0.0.0" ? "127.0.0.1" : options.host;
  console.log(`serving http://${shown}:${port}/`);
});
