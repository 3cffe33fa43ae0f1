// The page around the game: its command line from the address, the settings folder kept in
// IndexedDB, the phone's behaviour (full screen, landscape, sound from the first touch, no
// scrolling or zoom), and `cityrush.exec(...)` for scripts and tests.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById("status");
  const canvas = document.getElementById("canvas");
  const DATA = "/data";  // the game's --data-dir, mounted on IndexedDB
  const logLines = [];

  function keep(line) {
    logLines.push(line);
    if (logLines.length > 2000) logLines.splice(0, logLines.length - 2000);
  }

  // The game's command line: ?e=script (console lines, as -e), ?scene=NAME, ?seed=N,
  // ?quality=low|high|auto, ?overlay, ?bench=S (the headless frame budget, printed as JSON).
  const args = ["--data-dir", DATA];
  for (const e of params.getAll("e")) args.push("-e", e);
  for (const name of ["scene", "seed", "quality", "character"])
    if (params.has(name)) args.push("--" + name, params.get(name));
  if (params.has("overlay")) args.push("--overlay");
  if (params.has("bench")) args.push("--bench", params.get("bench"), "--headless");
  args.push("--width", String(Math.max(320, innerWidth)), "--height", String(Math.max(240, innerHeight)));

  // Copies of the settings folder into IndexedDB: one at a time, and one more when writes came
  // while it ran. `synced` counts the copies finished, for flush().
  let syncing = false, again = false, synced = 0, requested = 0, refused = false;
  const waiters = [];
  function refuse(why) {
    if (refused) return;
    refused = true;
    const text = String(why && (why.name || why.message) || why);
    if (Module.calledRun && Module._cityrush_storage_refused)
      Module.ccall("cityrush_storage_refused", null, ["string"], [text]);
    else
      console.warn("settings: the browser does not keep the settings (" + text + "); they last until the page is closed");
  }
  function persist() {
    requested++;
    if (refused) { synced = requested; flushWaiters(); return; }
    if (syncing) { again = true; return; }
    syncing = true;
    const upTo = requested;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) refuse(err);
      synced = Math.max(synced, upTo);
      flushWaiters();
      if (again) { again = false; persist(); }
    });
  }
  function flushWaiters() {
    for (let i = waiters.length - 1; i >= 0; i--)
      if (synced >= waiters[i].upTo) { waiters[i].resolve(); waiters.splice(i, 1); }
  }

  let frames = 0;
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (t) => { keep(t); console.log(t); },
    printErr: (t) => { keep(t); console.warn(t); },
    setStatus: (t) => { if (t) status.textContent = t; },
    preRun: [function () {
      ENV.CITYRUSH_DATA = "/game";
      FS.mkdir(DATA);
      try {
        if (!window.indexedDB) throw new Error("no IndexedDB");
        FS.mount(IDBFS, {}, DATA);
      } catch (e) { refuse(e); return; }
      addRunDependency("settings");
      FS.syncfs(true, (err) => {
        if (err) refuse(err);
        removeRunDependency("settings");
      });
    }],
    onRuntimeInitialized: () => { status.classList.add("gone"); },
    cityrushPersist: persist,
    cityrushFrame: () => { frames++; },
    cityrushEnded: (code) => { status.textContent = "The game ended (" + code + ")."; status.classList.remove("gone"); },
  };

  window.cityrush = {
    /** Runs console lines (";"-separated) at once and returns what they printed. */
    exec(line) {
      if (!Module.calledRun) return "error: the game is still loading\n";
      return Module.ccall("cityrush_exec", "string", ["string"], [String(line)]);
    },
    /** Resolves once every settings write made so far is in IndexedDB. */
    flush() {
      if (refused || typeof FS === "undefined" || requested === synced) return Promise.resolve();
      return new Promise((resolve) => waiters.push({ upTo: requested, resolve }));
    },
    /** Frames the game has drawn since the page opened. */
    get frames() { return frames; },
    get ready() { return !!Module.calledRun; },
    get storageRefused() { return refused; },
    log: logLines,
  };

  // The first touch (or click) makes the page a game: full screen, held in landscape, sound on.
  // The browser allows both only from the end of a touch (a finger lifted, a click, a key).
  function firstTouch() {
    const el = document.documentElement;
    const fs = el.requestFullscreen || el.webkitRequestFullscreen;
    if (fs && !document.fullscreenElement) {
      Promise.resolve(fs.call(el, { navigationUI: "hide" }))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
    }
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state !== "running") audio.resume().catch(() => {});
  }
  // SDL's WebAudio backend hands its context to this helper of newer emscriptens (Debian's has
  // none): the first touch resumes it.
  window.autoResumeAudioContext = (ctx) => {
    const resume = () => { if (ctx.state !== "running") ctx.resume().catch(() => {}); };
    for (const type of ["touchend", "pointerup", "keydown"])
      addEventListener(type, resume, { capture: true, passive: true });
  };
  for (const type of ["touchend", "pointerup", "keydown"])
    addEventListener(type, firstTouch, { capture: true, passive: true });
  // No scrolling, pinch zoom, double-tap zoom, long-press menu or text selection under the fingers.
  for (const type of ["touchmove", "gesturestart", "gesturechange", "dblclick", "contextmenu", "selectstart"])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // Offline once loaded: a service worker keeps the files (only where the page is a secure
  // context: https, or localhost).
  if ("serviceWorker" in navigator && isSecureContext && !params.has("nosw"))
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("offline copy: " + e));
})();
