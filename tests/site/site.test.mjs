// The server's web site in a real headless browser: a real server with two bots in its world,
// the page's status, the registration form, hostile text, the 404 page and a page of another
// site that tries to register. Run by ctest with the program, the bot and the data folder.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import dgram from "node:dgram";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";

const CHROMIUM = process.env.QUELMAR_CHROMIUM || "/usr/bin/chromium";
const QUELMAR = process.env.QUELMAR_BINARY;
const BOT = process.env.QUELMAR_BOT_BINARY;
const DATA = process.env.QUELMAR_DATA;
const SHOTS = process.env.QUELMAR_SITE_SHOTS || path.join(os.tmpdir(), "quelmar-site-shots");
const PASSWORD = "segredo-web-7";
const CREATED = "Conta ana_web criada! Baixe o jogo, clique em Jogar Online e entre com ela.";
const HOSTILE = "<img src=x onerror=alert(1)>";
const FIXTURE_BYTES = 123456; // shown as "120,6 KB"

const haveChromium = fs.existsSync(CHROMIUM);
if (!haveChromium) {
  console.log(`SITE browser test skipped: no chromium at ${CHROMIUM} (make deps installs Debian's chromium)`);
}

function freeTcpPort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function freeUdpPort() {
  return new Promise((resolve, reject) => {
    const socket = dgram.createSocket("udp4");
    socket.once("error", reject);
    socket.bind(0, "127.0.0.1", () => {
      const { port } = socket.address();
      socket.close(() => resolve(port));
    });
  });
}

// A program of ours with its output gathered; `waitFor` resolves on the first line matching.
function run(program, args, env) {
  const child = spawn(program, args, { env: { ...process.env, ...env }, stdio: ["ignore", "pipe", "pipe"] });
  const proc = { child, out: "", err: "", exited: null };
  const waiters = [];
  child.stdout.on("data", (chunk) => {
    proc.out += chunk;
    for (const w of waiters.splice(0)) {
      if (w.pattern.test(proc.out)) w.resolve(); else waiters.push(w);
    }
  });
  child.stderr.on("data", (chunk) => { proc.err += chunk; });
  proc.done = new Promise((resolve) => child.on("exit", (code, signal) => { proc.exited = code ?? 128; resolve(proc.exited); }));
  proc.waitFor = (pattern, seconds) => {
    if (pattern.test(proc.out)) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no line ${pattern} within ${seconds} s; output:\n${proc.out}\n${proc.err}`)), seconds * 1000);
      waiters.push({ pattern, resolve: () => { clearTimeout(timer); resolve(); } });
      proc.done.then(() => { clearTimeout(timer); reject(new Error(`ended before ${pattern}; output:\n${proc.out}\n${proc.err}`)); });
    });
  };
  proc.stop = async () => {
    if (proc.exited === null) {
      child.kill("SIGTERM");
      await proc.done;
    }
  };
  return proc;
}

// A game server with its site, in a user folder of its own.
async function startServer(publicAddress, downloads) {
  const user = fs.mkdtempSync(path.join(os.tmpdir(), "quelmar-site-user-"));
  const gamePort = await freeUdpPort();
  const webPort = await freeTcpPort();
  const server = run(QUELMAR, ["--server", "--testserver", `--port=${gamePort}`, `--web-port=${webPort}`,
    `--downloads=${downloads}`, `--public=${publicAddress}`], { QUELMAR_USER_DIR: user, QUELMAR_DATA: DATA });
  await server.waitFor(/SERVIDOR Quelmar aberto/, 120);
  assert.match(server.out, new RegExp(`SITE do jogo em http://0\\.0\\.0\\.0:${webPort} \\(downloads em `));
  return { server, gamePort, origin: `http://127.0.0.1:${webPort}`, user };
}

function bot(gamePort, acc, extra) {
  const user = fs.mkdtempSync(path.join(os.tmpdir(), "quelmar-site-bot-"));
  return run(BOT, [`--acc=${acc}`, `--pw=${PASSWORD}`, `--port=${gamePort}`, ...extra],
    { QUELMAR_USER_DIR: user, QUELMAR_DATA: DATA });
}

async function status(origin) {
  const reply = await fetch(`${origin}/api/status`);
  return reply.json();
}

async function until(check, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what} did not happen within ${seconds} s`);
}

describe("the web site in a browser", { skip: !haveChromium && "no chromium" }, () => {
  let browser;
  let main;
  const bots = [];
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "quelmar-site-downloads-"));

  before(async () => {
    fs.mkdirSync(SHOTS, { recursive: true });
    fs.writeFileSync(path.join(downloads, "QuelmarOnline-Windows.zip"), Buffer.alloc(FIXTURE_BYTES, 7));
    const { default: puppeteer } = await import("puppeteer-core");
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quelmar-site-chromium-"));
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: false, args, userDataDir: profile });
    main = await startServer("jogo.exemplo:7171", downloads);
    for (const [acc, name] of [["bot_alda", "Alda"], ["bot_bento", "Bento"]]) {
      const b = bot(main.gamePort, acc, ["--create", `--name=${name}`, "--seconds=300"]);
      bots.push(b);
      await b.waitFor(/BOT entrou/, 60);
    }
    await until(async () => (await status(main.origin)).online === 2, 30, "two players online");
  });

  after(async () => {
    for (const b of bots) await b.stop();
    await main?.server.stop();
    await browser?.close();
  });

  // A page with what it requested and what it complained about.
  async function openPage(url) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 860 });
    const seen = { requests: [], errors: [], dialogs: [] };
    page.on("request", (r) => seen.requests.push(r.url()));
    page.on("console", (m) => { if (m.type() === "error") seen.errors.push(m.text()); });
    page.on("pageerror", (e) => seen.errors.push(String(e)));
    page.on("dialog", async (d) => { seen.dialogs.push(d.message()); await d.dismiss(); });
    const reply = await page.goto(url, { waitUntil: "networkidle0" });
    return { page, seen, reply };
  }

  const text = (page, selector) => page.$eval(selector, (e) => e.textContent);
  const colour = (page, selector) => page.$eval(selector, (e) => getComputedStyle(e).color);

  test("the home page shows the server as it is, from its own origin only", async () => {
    const { page, seen } = await openPage(`${main.origin}/`);
    await page.waitForFunction(() => document.getElementById("online").textContent === "2");
    assert.equal(await text(page, "#mundo"), "Aberto");
    assert.equal(await text(page, "#servidor"), "jogo.exemplo:7171");
    assert.equal(await text(page, "#tamanho-windows"), "(120,6 KB)");
    assert.equal(await text(page, "#tamanho-android"), "ainda não publicado");
    const banner = await page.$eval("img.banner", (img) => [img.complete, img.naturalWidth, img.naturalHeight]);
    assert.deepEqual(banner, [true, 960, 280]);
    assert.equal(await page.$eval(".mapa img", (img) => img.naturalWidth), 480);
    for (const url of seen.requests) assert.ok(url.startsWith(`${main.origin}/`), `a request to another origin: ${url}`);
    assert.deepEqual(seen.errors, []);
    await page.screenshot({ path: path.join(SHOTS, "site-home.png"), fullPage: true });
    await page.close();
  });

  test("the form creates an account, refuses it twice, and a bot then logs in with it", async () => {
    const { page, seen } = await openPage(`${main.origin}/`);
    await page.type("#conta", "ana_web");
    await page.type("#senha", PASSWORD);
    await page.type("#email", "ana@exemplo.com");
    await page.click("#criar");
    await page.waitForFunction(() => document.getElementById("mensagem").className.includes("ok"));
    assert.equal(await text(page, "#mensagem"), CREATED);
    assert.equal(await colour(page, "#mensagem"), "rgb(47, 125, 50)");
    await page.screenshot({ path: path.join(SHOTS, "site-registro.png"), fullPage: true });

    await page.type("#senha", PASSWORD);
    await page.click("#criar");
    await page.waitForFunction(() => document.getElementById("mensagem").className.includes("erro"));
    assert.equal(await text(page, "#mensagem"), "Essa conta já existe.");
    assert.equal(await colour(page, "#mensagem"), "rgb(179, 38, 30)");
    await page.screenshot({ path: path.join(SHOTS, "site-registro-erro.png"), fullPage: true });
    for (const url of seen.requests) assert.ok(!url.includes(PASSWORD), `the password in a URL: ${url}`);
    assert.ok(!main.server.out.includes(PASSWORD) && !main.server.err.includes(PASSWORD), "the password in the server's output");
    await page.close();

    const ana = bot(main.gamePort, "ana_web", ["--seconds=3"]);
    assert.equal(await ana.done, 0, ana.out);
    assert.match(ana.out, /BOT login ok como ana_web/);
  });

  test("a hostile public address shows as text and runs nothing", async () => {
    const hostile = await startServer(HOSTILE, downloads);
    try {
      const { page, seen } = await openPage(`${hostile.origin}/`);
      await page.waitForFunction(() => document.getElementById("servidor").textContent !== "…");
      assert.equal(await text(page, "#servidor"), HOSTILE);
      assert.equal(await page.$$eval("img", (imgs) => imgs.filter((i) => i.getAttribute("src") === "x").length), 0);
      await new Promise((r) => setTimeout(r, 500));
      assert.deepEqual(seen.dialogs, []);
      await page.screenshot({ path: path.join(SHOTS, "site-hostil.png"), fullPage: true });
      await page.close();
    } finally {
      await hostile.server.stop();
    }
  });

  test("an unknown path shows the 404 page with its way back", async () => {
    const { page, reply } = await openPage(`${main.origin}/nada/aqui`);
    assert.equal(reply.status(), 404);
    assert.equal(await text(page, "h1"), "404");
    assert.match(await text(page, "p"), /Página não encontrada\./);
    assert.deepEqual(await page.$eval("a", (a) => [a.textContent, a.getAttribute("href")]), ["Voltar", "/"]);
    await page.screenshot({ path: path.join(SHOTS, "site-404.png") });
    await page.close();
  });

  test("a page of another site cannot register through the visitor", async () => {
    const target = `${main.origin}/api/register`;
    const evil = http.createServer((request, response) => {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(`<!DOCTYPE html><body>
<form id="f" method="post" action="${target}" enctype="text/plain">
<input name='{"conta":"evil_form","senha":"segredo1","x":"' value='"}'></form>
<script>
fetch(${JSON.stringify(target)}, { method: "POST", mode: "no-cors", headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ conta: "evil_nocors", senha: "segredo1" }) });
fetch(${JSON.stringify(target)}, { method: "POST", headers: { "Content-Type": "application/json" },
  body: JSON.stringify({ conta: "evil_cors", senha: "segredo1" }) }).catch(() => {});
setTimeout(() => document.getElementById("f").submit(), 300);
</script></body>`);
    });
    await new Promise((r) => evil.listen(0, "127.0.0.1", r));
    try {
      const before = (await status(main.origin)).accounts;
      const page = await browser.newPage();
      await page.goto(`http://127.0.0.1:${evil.address().port}/`);
      // The form's post lands on the site, which refuses it; the page then shows the answer.
      await page.waitForFunction(() => document.body.textContent.includes("Pedido inválido."), { timeout: 15000 });
      await new Promise((r) => setTimeout(r, 500));
      assert.equal((await status(main.origin)).accounts, before);
      await page.close();
    } finally {
      evil.close();
    }
  });
});
