// A small client of Chromium's DevTools protocol (Debian's node-ws for the socket): launches a
// headless Chromium, opens one page and sends it commands.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const http = require("http");
const WebSocket = require("ws");

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = "";
      res.on("data", (d) => (body += d));
      res.on("end", () => { try { resolve(JSON.parse(body)); } catch (e) { reject(e); } });
    }).on("error", reject);
  });
}

class Page {
  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    ws.on("message", (data) => {
      const msg = JSON.parse(data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(method + ": " + msg.error.message));
        else resolve(msg.result);
      } else if (msg.method) {
        for (const l of this.listeners) l(msg.method, msg.params);
      }
    });
  }
  send(method, params = {}) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }
  on(fn) { this.listeners.push(fn); }
  /** Evaluates an expression in the page (awaiting a promise) and returns its value. */
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error("page: " + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }
}

/** Starts Chromium headless; resolves to { page, close() }. */
async function launch(flags = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "cityrush-chromium-"));
  const args = [
    "--headless=new", "--remote-debugging-port=0", "--user-data-dir=" + profile,
    "--no-first-run", "--no-default-browser-check", "--disable-quic",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-extensions", "--mute-audio",
    // WebGL 2 on the CPU (SwiftShader through ANGLE): there is no GPU here.
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    // A hidden headless window must keep its animation frames.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    ...flags, "about:blank",
  ];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  const proc = spawn(process.env.CHROMIUM || "/usr/bin/chromium", args, { stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("chromium did not start:\n" + stderr)), 30000);
    proc.stderr.on("data", (d) => {
      stderr += d;
      const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(stderr);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    proc.on("exit", (code) => reject(new Error("chromium exited " + code + ":\n" + stderr)));
  });
  const targets = await getJson(`http://127.0.0.1:${port}/json/list`);
  const target = targets.find((t) => t.type === "page");
  const ws = new WebSocket(target.webSocketDebuggerUrl, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
  await new Promise((resolve, reject) => { ws.on("open", resolve); ws.on("error", reject); });
  const page = new Page(ws);
  return {
    page,
    stderr: () => stderr,
    async close() {
      try { ws.close(); } catch (e) { /* gone already */ }
      if (proc.exitCode === null) {
        const exited = new Promise((resolve) => proc.once("exit", resolve));
        proc.kill("SIGTERM");
        const late = await Promise.race([exited.then(() => false), new Promise((r) => setTimeout(() => r(true), 10000))]);
        if (late) proc.kill("SIGKILL");
      }
      // Its helper processes may still be writing the profile for a moment.
      for (let i = 0; i < 5; i++) {
        try { fs.rmSync(profile, { recursive: true, force: true }); break; }
        catch (e) { await new Promise((r) => setTimeout(r, 500)); }
      }
    },
  };
}

module.exports = { launch };
