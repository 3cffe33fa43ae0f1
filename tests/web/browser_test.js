// The game in headless Chromium as a phone in landscape (915x412 CSS pixels, pixel ratio 2.6,
// touch), played only through touch events at the places the buttons are drawn:
//   node tests/web/browser_test.js build/web [screenshot-dir]
// Menu → open world, the stick moves the player, ENTER by a car drives it, the pause dialog
// opens, the screen is not blank, a setting survives a reload, frames over 10 s. Prints one
// JSON line of figures; on a failure, the browser's console.
"use strict";
const fs = require("fs");
const path = require("path");
const { launch } = require("./cdp.js");
const { serve } = require("./serve.js");
const { judge } = require("./png.js");

const dir = process.argv[2] || "build/web";
const shots = process.argv[3] || "";
const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.6, mobile: true,
                screenOrientation: { type: "landscapePrimary", angle: 90 } };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let passed = 0, failed = 0;
const consoleLines = [];
function check(ok, what, detail = "") {
  if (ok) { passed++; console.log("ok: " + what); }
  else { failed++; console.log("FAILED: " + what + (detail ? "\n  " + detail : "")); }
  return ok;
}

async function main() {
  const server = await serve(dir);
  const browser = await launch();
  const page = browser.page;
  page.on((method, p) => {
    if (method === "Runtime.consoleAPICalled") {
      const text = p.args.map((a) => a.value ?? a.description).join(" ");
      // The replies to our own `state` questions are not news.
      if (!/^\{"(scene|touchable|player|ui|input)":/.test(text)) consoleLines.push(p.type + ": " + text);
    }
    else if (method === "Runtime.exceptionThrown")
      consoleLines.push("exception: " + (p.exceptionDetails.exception?.description || p.exceptionDetails.text));
  });
  const figures = {};
  try {
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", PHONE);
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    const exec = async (line) => page.eval(`cityrush.exec(${JSON.stringify(line)})`);
    const section = async (name) => {
      const out = await exec("state " + name);
      const line = out.split("\n").find((l) => l.startsWith("{"));
      if (!line) throw new Error(`state ${name}: ${out}`);
      return JSON.parse(line)[name];
    };
    const until = async (what, fn, seconds) => {
      const end = Date.now() + seconds * 1000;
      let last;
      while (Date.now() < end) {
        try { last = await fn(); if (last) return last; } catch (e) { last = String(e); }
        await sleep(100);
      }
      throw new Error(`${what}: not within ${seconds} s (last: ${JSON.stringify(last)})`);
    };
    const ready = () => page.eval("!!(window.cityrush && cityrush.ready)");

    // --- Fingers: screen pixels from the game (bottom-left origin, drawable pixels) to the
    // page's CSS pixels, where the touches land.
    let scale = 1, drawH = 0;
    const measure = async () => {
      const [w, h, cw] = await page.eval("[canvas.width, canvas.height, canvas.clientWidth]");
      scale = w / cw;
      drawH = h;
      return { w, h, cw };
    };
    const css = (x, y) => ({ x: x / scale, y: (drawH - y) / scale });
    const fingers = new Map();
    const touch = async (type, id, x, y) => {
      if (type !== "touchEnd") fingers.set(id, { ...css(x, y), id, radiusX: 4, radiusY: 4, force: 1 });
      else fingers.delete(id);
      await page.send("Input.dispatchTouchEvent", { type, touchPoints: [...fingers.values()] });
    };
    const buttons = async () => section("touchable");
    const frames = async (n) => {
      const start = await page.eval("cityrush.frames");
      await until(`${n} frames`, async () => (await page.eval("cityrush.frames")) >= start + n, 30);
    };
    const tap = async (name) => {
      const [panel, button] = name.includes("/") ? name.split("/") : [null, name];
      const find = async () => (await buttons()).find((b) => b.name === button && (!panel || b.panel === panel));
      // A button that slides in is pressed where it comes to rest.
      let seen = null;
      const still = await until("button " + name + " at rest", async () => {
        const b = await find();
        // (its centre: a pulsing button grows and shrinks about it)
        const centre = (r) => [r[0] + r[2] / 2, r[1] + r[3] / 2];
        const rest = b && seen && Math.hypot(centre(b.rect)[0] - centre(seen.rect)[0],
                                             centre(b.rect)[1] - centre(seen.rect)[1]) < 3;
        seen = b;
        if (!rest) await sleep(200);
        return rest ? b : null;
      }, 10);
      const [x, y, w, h] = still.rect;
      await touch("touchStart", 1, x + w / 2, y + h / 2);
      await frames(2);  // a finger rests a moment, whatever the frame rate
      await touch("touchEnd", 1, x + w / 2, y + h / 2);
      await frames(1);
    };
    const shot = async (name) => {
      const r = await page.send("Page.captureScreenshot", { format: "png" });
      const png = Buffer.from(r.data, "base64");
      if (shots) fs.writeFileSync(path.join(shots, name + ".png"), png);
      return judge(png);
    };
    const player = async () => section("player");
    const moved = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

    // --- Boot to menu.
    const t0 = Date.now();
    // Low quality: the software WebGL here draws a phone's 2.5 million pixels slowly enough.
    await page.send("Page.navigate", { url: server.url + "?nosw&quality=low" });
    await until("the page starts the game", ready, 30);
    await until("the main menu with its SELECT button", async () =>
      (await section("scene")) === "MainMenu" && (await buttons()).some((b) => b.name === "SelectCharacter"), 30);
    figures.menuSeconds = +((Date.now() - t0) / 1000).toFixed(2);
    check(figures.menuSeconds <= 30, `the menu shows (${figures.menuSeconds} s after navigation)`);
    const size = await measure();
    figures.canvas = [size.w, size.h];
    check(Math.abs(scale - 2.6) < 0.05, `the canvas honours the pixel ratio (${size.w}x${size.h} for ${size.cw} CSS px)`);
    await sleep(500);
    const menuShot = await shot("web-menu");
    check(menuShot.colours > 8 && menuShot.litShare > 0.02, "the menu is drawn (not blank)", JSON.stringify(menuShot));

    // --- Into the open world through the menu's buttons. The first touch makes the page full
    // screen and starts the sound.
    const audioState = () => page.eval("(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : 'none'");
    const soundBefore = await audioState();
    await tap("SelectCharacter");
    await sleep(300);
    const soundAfter = await audioState();
    check(soundBefore !== "running" && soundAfter === "running",
          `the first touch starts the sound (${soundBefore} before, ${soundAfter} after)`);
    const fullscreen = await page.eval("!!document.fullscreenElement");
    check(fullscreen, "the first touch makes the page full screen");
    await measure();
    await tap("ModeSelection/CareerButton");
    const tLoad = Date.now();
    await until("the open world with the player in it", async () =>
      (await section("scene")) === "OpenWorld" && (await buttons()).some((b) => b.name === "ActionButton"), 90);
    figures.openWorldLoadSeconds = +((Date.now() - tLoad) / 1000).toFixed(1);
    check(true, `the open world is reached by touch (${figures.openWorldLoadSeconds} s to load)`);
    await sleep(1500);

    // --- The stick: a finger on a free place of the left half, dragged up.
    const before = (await player()).position;
    const sx = size.w * 0.2, sy = size.h * 0.35;
    await touch("touchStart", 2, sx, sy);
    for (let i = 1; i <= 6; i++) { await touch("touchMove", 2, sx, sy + i * 25); await sleep(30); }
    // A second finger looks around meanwhile: several at once.
    const lx = size.w * 0.7, ly = size.h * 0.6;
    await touch("touchStart", 3, lx, ly);
    for (let i = 1; i <= 5; i++) { await touch("touchMove", 3, lx + i * 20, ly); await sleep(30); }
    await touch("touchEnd", 3, lx + 100, ly);
    await sleep(1500);
    const input = await section("input");
    await touch("touchEnd", 2, sx, sy + 150);
    const after = (await player()).position;
    figures.stickMetres = +moved(before, after).toFixed(2);
    check(figures.stickMetres > 1, `the stick walks the player (${figures.stickMetres} m)`, JSON.stringify({ before, after, input }));
    const worldShot = await shot("web-openworld");
    check(worldShot.colours > 30 && worldShot.litShare > 0.3, "the open world is drawn (not blank)", JSON.stringify(worldShot));

    // --- ENTER by a car, then drive it with the stick. The car is put beside the player
    // through the console (a parked one: a traffic car drives off between the few frames a
    // software WebGL draws); getting in and driving are touches.
    const near = await exec("give car");
    await frames(1);
    const beforeEnter = await player();
    await tap("ActionButton");
    const afterTap = await player();
    const driving = await until("the player in the car", async () => {
      const p = await player();
      return p.mode === "car" ? p : null;
    }, 30).catch((e) => {
      check(false, "ENTER puts the player in the car", String(e) + "\n  " + JSON.stringify({ near, beforeEnter, afterTap }));
      return null;
    });
    if (driving) {
      check(true, `ENTER puts the player in ${driving.vehicle}`);
      await sleep(500);
      const from = (await player()).position;
      await touch("touchStart", 4, sx, sy);
      for (let i = 1; i <= 6; i++) { await touch("touchMove", 4, sx, sy + i * 25); await sleep(30); }
      await sleep(2500);
      await touch("touchEnd", 4, sx, sy + 150);
      const to = (await player()).position;
      figures.driveMetres = +moved(from, to).toFixed(2);
      check(figures.driveMetres > 2, `the stick drives the car (${figures.driveMetres} m)`, JSON.stringify({ from, to }));
      await shot("web-driving");
    }

    // --- Frames over 10 s in the open world.
    const f0 = await page.eval("cityrush.frames");
    await sleep(10000);
    const f1 = await page.eval("cityrush.frames");
    figures.openWorldFps = +((f1 - f0) / 10).toFixed(1);
    // A figure more than a goal: software WebGL on two cores draws about one such frame a second.
    check(f1 - f0 >= 3, `frames keep coming (${f1 - f0} in 10 s)`);

    // --- The tab hidden (another app in front): the game stands still and silent, and comes
    // back when the tab shows again.
    const visibility = (hidden) => page.eval(`(() => {
      Object.defineProperty(document, "hidden", { value: ${hidden}, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "${hidden ? "hidden" : "visible"}", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    })()`);
    await visibility(true);
    await frames(2);
    const hiddenTime = await section("time");
    await frames(3);
    const stillHidden = await section("time");
    await visibility(false);
    await frames(3);
    const shownTime = await section("time");
    check(hiddenTime.timeScale === 0 && hiddenTime.volume === 0 && stillHidden.game === hiddenTime.game &&
          shownTime.timeScale > 0 && shownTime.game > hiddenTime.game,
          "a hidden tab pauses the game and a shown one resumes it", JSON.stringify({ hiddenTime, stillHidden, shownTime }));

    // --- The pause dialog.
    await tap("PauseButton");
    const ui = await until("the pause dialog", async () => {
      const u = await section("ui");
      return u.includes("PauseDialog") ? u : null;
    }, 5).catch((e) => String(e));
    check(Array.isArray(ui), "PAUSE opens the pause dialog", JSON.stringify(ui));
    await shot("web-pause");

    // --- A stored setting survives a reload (kept in IndexedDB).
    const probe = String(1000 + Math.floor(Math.random() * 9000));
    const set = await exec(`settings set webProbe ${probe}`);
    await page.eval("cityrush.flush()");
    await page.send("Page.reload", { ignoreCache: true });
    await sleep(300);
    await until("the game again after the reload", ready, 30);
    const kept = await exec("settings get webProbe");
    check(kept.includes(probe), "a setting written before the reload is read after it", `set: ${set} got: ${kept}`);

    // --- Offline: once the service worker has kept the files, the game starts without a network.
    await page.send("Page.navigate", { url: server.url + "?quality=low" });
    await until("the service worker in charge of the page", () =>
      page.eval("!!(navigator.serviceWorker && navigator.serviceWorker.controller)"), 30);
    await page.send("Network.enable");
    await page.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.send("Page.reload", {});
    await sleep(300);
    const offline = await until("the game started offline", ready, 30).catch((e) => String(e));
    check(offline === true, "the game starts offline from the service worker's copy", String(offline));
    await page.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    // --- The game's own frame work in the page (`--bench 5`, headless: no drawing), a figure.
    consoleLines.length = 0;
    await page.send("Page.navigate", { url: server.url + "?nosw&bench=5" });
    const bench = await until("the page's frame budget line", async () =>
      consoleLines.find((l) => l.startsWith('log: {"seconds"')), 90).catch(() => null);
    if (bench) {
      const b = JSON.parse(bench.slice(5));
      figures.pageBench = { frameMedianMs: b.frameMedianMs, frameP99Ms: b.frameP99Ms, firstFrameMs: b.firstFrameMs };
    }
    check(!!bench, "the page runs the frame budget (?bench=5)");
  } catch (e) {
    check(false, "the run went to its end", e.stack || String(e));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify({ web: figures }));
  if (failed) {
    console.log("--- the browser's console ---\n" + consoleLines.slice(-150).join("\n"));
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
