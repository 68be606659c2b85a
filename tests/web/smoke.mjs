// Smoke test of the browser build in headless Chromium, pinned to two CPU cores as a weak
// phone: serves the build on 127.0.0.1 under a sub-path (as a site would host it) and opens
// it as a phone (touch, portrait). It checks that the game runs once per animation frame at
// 55 frames a second or more on the menu and in a run, that a normal launch says nothing
// on the console, that the first tap starts the sound and asks once for full screen, that a
// run holds a wake lock and a back gesture pauses it, that the save goes to IndexedDB and
// comes back after a reload, offline, and after an update to a new build (told once), that
// the page is installable, that Quit ends on a readable screen of the page's own, that
// emulated notch insets reach the game (portrait and landscape) and its run's parts lie
// inside them; then looks at sharper phones and plays on a desktop window with the mouse;
// last, on fresh profiles, loads in a hidden tab, shows its progress bar over every download,
// types the age into the players' build by touch and refuses a file of another build.
// Screenshots go to build/web-smoke/.
//
//   node --experimental-websocket tests/web/smoke.mjs [BUILD_DIR] [--out DIR]
//
// BUILD_DIR defaults to build/web (the folder with index.html). Environment: CHROMIUM (the
// browser), WEB_SMOKE_TIMEOUT (seconds for the whole test, 300 by default), WEB_SMOKE_CORES
// (the two cores to pin the browser to, "3,7"; by default the two idlest at the start),
// WEB_SMOKE_MIN_FPS (the frame rate the menu and the run must reach, 55 by default).
// Exit status: 0 passed, 1 failed, 2 could not start (no browser, no build).

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import os from 'node:os';
import { BLANK_PATH, Browser, closeAllNow, findChromium, gzipSize, sleep, startServer, webSocketKind } from './cdp.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const args = process.argv.slice(2);
let buildDir = path.join(repo, 'build', 'web');
let outDir = path.join(repo, 'build', 'web-smoke');
for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--out') outDir = path.resolve(args[++i] ?? '');
    else if (args[i].startsWith('-')) usage(`unknown option ${args[i]}`);
    else buildDir = path.resolve(args[i]);
}
const totalSeconds = Number(process.env.WEB_SMOKE_TIMEOUT ?? 300);
if (!(totalSeconds > 0)) usage('WEB_SMOKE_TIMEOUT must be a positive number of seconds');

function usage(message) {
    console.error(`web-smoke: ${message}\nusage: smoke.mjs [BUILD_DIR] [--out DIR]`);
    process.exit(2);
}

const READY = 'window.clawmeadowReady === true && document.title === "Clawmeadow — ready"';
const SAVE_NAME = 'GameData.dat';

// Where the menu's Play button and the joystick sit, as fractions of the view, from the game's
// layouts at 9:16 portrait and 16:9 landscape. The page may give the real rectangles instead
// (window.clawmeadowButtons.Play = {x, y, width, height}, window.clawmeadowJoystick = {x, y,
// radius}, CSS pixels); those win when present.
const LAYOUT = {
    portrait: { play: [270 / 540, 407 / 960], joystick: [128 / 540, 808 / 960], joystickRadius: 70 / 540 },
    landscape: { play: [480 / 960, 205 / 540] },
};

let browser = null;
let server = null;
const temporary = []; // folders this test made, removed at the end
const steps = [];
const figures = {};

function log(line) {
    console.log(`web-smoke: ${line}`);
}

async function step(name, fn) {
    const t0 = Date.now();
    try {
        const r = await fn();
        steps.push(`${name} (${Date.now() - t0} ms)`);
        log(`ok   ${name} (${Date.now() - t0} ms)`);
        return r;
    } catch (e) {
        e.step = name;
        throw e;
    }
}

function check(condition, message) {
    if (!condition) throw new Error(message);
}

// --- the save as the browser stores it ------------------------------------------------------
// The game's storage is an Emscripten IDBFS mount: one IndexedDB database per mount point
// (named by its path) with an object store "FILE_DATA" holding {timestamp, mode, contents}
// records keyed by the files' full paths. These run inside the page.

const FIND_SAVE = `(async () => {
    const wanted = ${JSON.stringify(SAVE_NAME)};
    const hint = typeof window.clawmeadowSavePath === 'string' ? window.clawmeadowSavePath : null;
    const names = (await indexedDB.databases()).map((d) => d.name);
    const open = (name) => new Promise((resolve, reject) => {
        const r = indexedDB.open(name);
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
        r.onupgradeneeded = () => { r.transaction.abort(); };
    });
    for (const name of names) {
        let db;
        try { db = await open(name); } catch { continue; }
        try {
            if (!db.objectStoreNames.contains('FILE_DATA')) continue;
            const keys = await new Promise((resolve, reject) => {
                const r = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
                r.onsuccess = () => resolve(r.result);
                r.onerror = () => reject(r.error);
            });
            const key = keys.find((k) => typeof k === 'string' && (k === (hint ?? '').replace(/\\/$/, '') + '/' + wanted || k.endsWith('/' + wanted)));
            if (!key) continue;
            const entry = await new Promise((resolve, reject) => {
                const r = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
                r.onsuccess = () => resolve(r.result);
                r.onerror = () => reject(r.error);
            });
            const bytes = new Uint8Array(entry.contents.buffer ?? entry.contents, entry.contents.byteOffset ?? 0, entry.contents.length ?? entry.contents.byteLength);
            let bin = '';
            for (let i = 0; i < bytes.length; ++i) bin += String.fromCharCode(bytes[i]);
            return { db: name, key, mode: entry.mode, base64: btoa(bin), hint, databases: names };
        } finally { db.close(); }
    }
    return { db: null, hint, databases: names };
})()`;

const writeSave = (found, text) => `(async () => {
    const bin = atob(${JSON.stringify(Buffer.from(text, 'utf8').toString('base64'))});
    const contents = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; ++i) contents[i] = bin.charCodeAt(i);
    const db = await new Promise((resolve, reject) => {
        const r = indexedDB.open(${JSON.stringify(found.db)});
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
    });
    try {
        await new Promise((resolve, reject) => {
            const t = db.transaction('FILE_DATA', 'readwrite');
            t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: ${Number(found.mode)}, contents }, ${JSON.stringify(found.key)});
            t.oncomplete = () => resolve(true);
            t.onerror = () => reject(t.error);
        });
    } finally { db.close(); }
    return true;
})()`;

// The digest covers the text up to and including the last "HashOfContents" (the member's
// name without its closing quotation mark).
function digestOf(text) {
    const at = text.lastIndexOf('HashOfContents');
    const covered = at > 0 ? text.slice(0, at + 'HashOfContents'.length) : text;
    return crypto.createHash('sha256').update(covered, 'utf8').digest('hex');
}

async function readSave(what) {
    const found = await browser.evaluate(FIND_SAVE);
    check(
        found.db,
        `${what}: no ${SAVE_NAME} in IndexedDB (databases: ${JSON.stringify(found.databases)}, ` +
            `window.clawmeadowSavePath: ${JSON.stringify(found.hint)})`,
    );
    const text = Buffer.from(found.base64, 'base64').toString('utf8');
    let record;
    try {
        record = JSON.parse(text);
    } catch (e) {
        throw new Error(`${what}: ${found.key} in IndexedDB is not JSON (${e.message}): ${text.slice(0, 200)}`);
    }
    check(
        record.HashOfContents === digestOf(text),
        `${what}: the save's digest does not match its text (stored ${record.HashOfContents}, computed ${digestOf(text)})`,
    );
    return { found, text, record };
}

// Polls the stored save until pred holds (the game writes it to IndexedDB asynchronously).
async function waitForSave(what, pred, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
        try {
            last = await readSave(what);
            if (pred(last.record)) return last;
        } catch (e) {
            if (Date.now() > deadline) throw e;
        }
        if (Date.now() > deadline) {
            throw new Error(`${what}: the stored save did not reach the expected state within ${timeoutMs} ms: ${last ? last.text.slice(0, 400) : 'none'}`);
        }
        await sleep(200);
    }
}

// --- the page -------------------------------------------------------------------------------

async function waitForMenu(what) {
    try {
        await browser.waitFor(READY, { timeoutMs: 45000, what });
    } catch (e) {
        const state = await browser.evaluate('window.clawmeadowState').catch(() => undefined);
        if (state === 'privacy') e.message += ' — the age question is up (a publish build asks it first)';
        else if (state !== undefined) e.message += ` — window.clawmeadowState is ${JSON.stringify(state)}`;
        throw e;
    }
}

// The game's frames against the page's animation frames, in one-second windows over
// `seconds`: the game's frame rate (the median window: other programs on the machine
// sharing the two cores may cost a window now and then) and how many game frames each
// displayed frame got (1 at the 60 fps target).
async function measureFrames(seconds = 4) {
    const windows = await browser.evaluate(`new Promise((resolve) => {
        const windows = [];
        let shown = 0, f0 = window.clawmeadowFrames(), t0 = performance.now();
        const f = () => {
            ++shown;
            const now = performance.now();
            if (now - t0 >= 1000) {
                windows.push({ shown, game: window.clawmeadowFrames() - f0, seconds: (now - t0) / 1000 });
                shown = 0;
                f0 = window.clawmeadowFrames();
                t0 = now;
            }
            if (windows.length < ${seconds}) requestAnimationFrame(f);
            else resolve(windows);
        };
        requestAnimationFrame(f);
    })`, 60000);
    const fps = windows.map((w) => w.game / w.seconds).sort((x, y) => x - y);
    const game = windows.reduce((n, w) => n + w.game, 0);
    const shown = windows.reduce((n, w) => n + w.shown, 0);
    return { fps: fps[Math.floor(fps.length / 2)], all: fps, perShown: game / Math.max(1, shown), game, shown };
}

// A weaker machine can ask for less (WEB_SMOKE_MIN_FPS); the game's own target is 60.
const MIN_FPS = Number(process.env.WEB_SMOKE_MIN_FPS ?? 55);
function checkFrames(what, m) {
    figures[`frames a second, ${what}`] = `${m.fps.toFixed(1)} (windows ${m.all.map((f) => f.toFixed(0)).join(', ')}; ${m.perShown.toFixed(2)} game frames per displayed frame)`;
    check(Math.abs(m.perShown - 1) <= 0.05, `${what}: ${m.game} game frames in ${m.shown} animation frames (the loop is off the display's pace)`);
    check(m.fps >= MIN_FPS, `${what}: ${m.fps.toFixed(1)} frames a second on two cores (one-second windows ${m.all.map((f) => f.toFixed(1)).join(', ')}), below ${MIN_FPS}; machine load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
}

// Waits until the page has drawn n more frames (the game draws once per animation frame).
function nextFrames(n) {
    return browser.evaluate(`new Promise((resolve) => { let left = ${n}; const f = () => (--left > 0 ? requestAnimationFrame(f) : resolve(true)); requestAnimationFrame(f); })`, 30000);
}

async function openGame(url) {
    const t0 = Date.now();
    await browser.navigate(url);
    await waitForMenu('the main menu (window.clawmeadowReady and the title "Clawmeadow — ready")');
    return Date.now() - t0;
}

async function view() {
    return browser.evaluate(`(() => {
        const c = document.getElementById('canvas') ?? document.querySelector('canvas');
        const r = c ? c.getBoundingClientRect() : null;
        return {
            width: innerWidth, height: innerHeight, dpr: devicePixelRatio,
            canvas: c ? { width: c.width, height: c.height, left: r.left, top: r.top, cssWidth: r.width, cssHeight: r.height } : null,
            scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight },
            state: window.clawmeadowState, score: window.clawmeadowScore,
            buttons: window.clawmeadowButtons ?? null, joystick: window.clawmeadowJoystick ?? null,
        };
    })()`);
}

// The canvas fills the window, its backing store follows the device pixel ratio, and nothing
// scrolls.
async function checkFills(what) {
    const deadline = Date.now() + 5000;
    for (;;) {
        const v = await view();
        const c = v.canvas;
        const problems = [];
        if (!c) problems.push('no canvas');
        else {
            if (Math.abs(c.cssWidth - v.width) > 1 || Math.abs(c.cssHeight - v.height) > 1 || Math.abs(c.left) > 1 || Math.abs(c.top) > 1) {
                problems.push(`canvas at ${c.left},${c.top} size ${c.cssWidth}x${c.cssHeight} CSS px in a ${v.width}x${v.height} window`);
            }
            if (Math.abs(c.width - v.width * v.dpr) > 2 || Math.abs(c.height - v.height * v.dpr) > 2) {
                problems.push(`canvas backing ${c.width}x${c.height} for ${v.width}x${v.height} at device pixel ratio ${v.dpr}`);
            }
        }
        if (v.scroll.width > v.width + 1 || v.scroll.height > v.height + 1) {
            problems.push(`the page scrolls (${v.scroll.width}x${v.scroll.height} in ${v.width}x${v.height})`);
        }
        if (!problems.length) return v;
        if (Date.now() > deadline) throw new Error(`${what}: ${problems.join('; ')}`);
        await sleep(100);
    }
}

function centre(rect) {
    return [rect.x + rect.width / 2, rect.y + rect.height / 2];
}

// Finds, in a screenshot of the page, the widest horizontal band of one colour (give or take
// a little) within the part of the view given as fractions [x0, y0, x1, y1]: the centre of
// that band in CSS pixels and its width as a fraction of the view, or null.
async function findColour(rgb, region = [0, 0, 1, 1]) {
    const shot = await browser.send('Page.captureScreenshot', { format: 'png' }, 30000);
    return browser.evaluate(`(async () => {
        const img = new Image();
        img.src = 'data:image/png;base64,${shot.data}';
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width; c.height = img.height;
        const g = c.getContext('2d', { willReadFrequently: true });
        g.drawImage(img, 0, 0);
        const [r0, g0, b0] = ${JSON.stringify(rgb)};
        const [fx0, fy0, fx1, fy1] = ${JSON.stringify(region)};
        const x0 = Math.floor(fx0 * c.width), x1 = Math.ceil(fx1 * c.width);
        const y0 = Math.floor(fy0 * c.height), y1 = Math.ceil(fy1 * c.height);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        const rows = [];
        for (let y = y0; y < y1; ++y) {
            let best = [0, 0], start = -1;
            for (let x = x0; x <= x1; ++x) {
                const i = (y * c.width + x) * 4;
                const hit = x < x1 && Math.abs(d[i] - r0) <= 14 && Math.abs(d[i + 1] - g0) <= 14 && Math.abs(d[i + 2] - b0) <= 14;
                if (hit && start < 0) start = x;
                if (!hit && start >= 0) { if (x - start > best[1] - best[0]) best = [start, x]; start = -1; }
            }
            rows.push(best);
        }
        let widest = 0;
        rows.forEach((r, i) => { if (r[1] - r[0] > rows[widest][1] - rows[widest][0]) widest = i; });
        const w = rows[widest][1] - rows[widest][0];
        if (w < 4) return null;
        let top = widest, bottom = widest;
        while (top > 0 && rows[top - 1][1] - rows[top - 1][0] >= 0.8 * w) --top;
        while (bottom + 1 < rows.length && rows[bottom + 1][1] - rows[bottom + 1][0] >= 0.8 * w) ++bottom;
        const scale = c.width / innerWidth;
        return { x: (rows[widest][0] + rows[widest][1]) / 2 / scale, y: (y0 + (top + bottom) / 2) / scale, width: w / c.width };
    })()`);
}

// The Play button: where the page says it is, else the widest band of its orange in the upper
// part of the view (no other orange button of the menu is as wide), else the layout's place.
const PLAY_ORANGE = [247, 153, 56];
const KNOB_ORANGE = [255, 179, 107];

async function playButton(orientation) {
    const v = await view();
    const r = v.buttons?.Play;
    if (r && Number.isFinite(r.x) && r.width > 0) return { at: centre(r), from: 'window.clawmeadowButtons' };
    const found = await findColour(PLAY_ORANGE, [0, 0, 1, 0.7]);
    if (found && found.width > 0.15) return { at: [found.x, found.y], from: 'the screenshot' };
    const [fx, fy] = LAYOUT[orientation].play;
    return { at: [fx * v.width, fy * v.height], from: 'the layout' };
}

// The joystick: where the page says it is, else its knob in the lower left of the view, else
// the layout's place.
async function joystick() {
    const v = await view();
    const j = v.joystick;
    const radius = LAYOUT.portrait.joystickRadius * Math.min(v.width, v.height);
    if (j && Number.isFinite(j.x) && j.radius > 0) return { x: j.x, y: j.y, radius: j.radius, from: 'window.clawmeadowJoystick' };
    const found = await findColour(KNOB_ORANGE, [0, 0.5, 0.5, 1]);
    if (found && found.width > 0.03) return { x: found.x, y: found.y, radius, from: 'the screenshot' };
    const [fx, fy] = LAYOUT.portrait.joystick;
    return { x: fx * v.width, y: fy * v.height, radius, from: 'the layout' };
}

async function waitForRun(what) {
    const state = await browser.waitFor(
        `(s => s === 'run' || /tutorial/i.test(s ?? '') ? s : false)(window.clawmeadowState)`,
        { timeoutMs: 15000, what: `${what}: the run to start (window.clawmeadowState "run")` },
    );
    check(state === 'run', `${what}: the tutorial opened instead of a run (the edited save was not read back)`);
}

// --- the page around the game ----------------------------------------------------------

// Taps a button of the active screen by the name the game gives it (window.clawmeadowButtons),
// once it has come to rest (a screen slides in).
async function tapButton(name, what = name) {
    const find = `(window.clawmeadowButtons || {})[${JSON.stringify(name)}] || false`;
    let r = await browser.waitFor(find, { timeoutMs: 10000, what: `${what}: the button ${name} (window.clawmeadowButtons)` });
    for (const deadline = Date.now() + 5000; Date.now() < deadline;) {
        await sleep(150);
        const again = await browser.evaluate(find);
        if (again && Math.abs(again.x - r.x) < 1 && Math.abs(again.y - r.y) < 1) break;
        r = again || r;
    }
    await browser.tap(...centre(r));
}

async function waitForState(state, what, timeoutMs = 15000) {
    return browser.waitFor(`window.clawmeadowState === ${JSON.stringify(state)}`, { timeoutMs, what: `${what} (window.clawmeadowState "${state}")` });
}

// The console since line `from` of the browser's log: errors and warnings of the page and
// of the browser itself (a failed request, a refused feature).
function noiseSince(from) {
    return browser.console.slice(from).filter((l) => /^(exception|console\.(error|warning|warn)|log\.(error|warning))/.test(l));
}

// The page's own screen (loading card, end screen) as the player sees it.
const PAGE_SCREEN = `(() => {
    const screen = document.getElementById('screen');
    const card = document.getElementById('card');
    const title = document.getElementById('title');
    const button = document.getElementById('action');
    const canvas = document.getElementById('canvas');
    const shown = (e) => !!e && getComputedStyle(e).display !== 'none' && getComputedStyle(e).visibility !== 'hidden' && !e.hidden && e.getBoundingClientRect().width > 0;
    const colour = (e, p) => getComputedStyle(e)[p];
    const r = button.getBoundingClientRect();
    return {
        shown: shown(screen) && getComputedStyle(screen).opacity === '1',
        canvasShown: shown(canvas),
        title: title.textContent, line: document.getElementById('line').textContent,
        barShown: shown(document.getElementById('bar')),
        button: shown(button) ? { text: button.textContent, x: r.x, y: r.y, width: r.width, height: r.height } : null,
        ink: colour(title, 'color'), lineInk: colour(document.getElementById('line'), 'color'),
        buttonInk: colour(button, 'color'), buttonPaper: colour(button, 'backgroundColor'),
        paper: colour(card, 'backgroundColor'),
    };
})()`;

// WCAG's contrast ratio of two CSS colours "rgb(r, g, b)".
function contrast(a, b) {
    const lum = (css) => {
        const [r, g, bl] = css.match(/[\d.]+/g).slice(0, 3).map(Number).map((v) => {
            const c = v / 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
    };
    const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
}

// The two idlest cores over half a second, unless WEB_SMOKE_CORES names them.
async function pickCores() {
    if (process.env.WEB_SMOKE_CORES) return process.env.WEB_SMOKE_CORES;
    const sample = () =>
        fs.readFileSync('/proc/stat', 'utf8').split('\n').filter((l) => /^cpu\d+ /.test(l)).map((l) => {
            const [name, ...v] = l.split(/\s+/);
            const n = v.map(Number);
            return { id: Number(name.slice(3)), idle: n[3] + n[4], total: n.reduce((x, y) => x + y, 0) };
        });
    const a = sample();
    await sleep(500);
    const b = sample();
    const idle = b.map((c, i) => ({ id: c.id, idle: (c.idle - a[i].idle) / Math.max(1, c.total - a[i].total) }));
    idle.sort((x, y) => y.idle - x.idle);
    return idle.slice(0, 2).map((c) => c.id).sort((x, y) => x - y).join(',');
}

// A copy of the build as the next version of it would be served: the same files under
// another version (the page and its worker name it), as a deploy of a new build.
function newVersionOf(dir) {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'clawmeadow-next-build-'));
    const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
    const old = /"version": "([0-9a-f]+)"/.exec(page)?.[1];
    check(old, 'index.html names no build version');
    const next = `${old.slice(0, -4)}beef`;
    for (const f of ['clawmeadow.js', 'clawmeadow.wasm', 'clawmeadow.data', 'logo.svg', 'manifest.webmanifest', 'fonts', 'icons']) {
        fs.cpSync(path.join(dir, f), path.join(copy, f), { recursive: true });
    }
    fs.writeFileSync(path.join(copy, 'index.html'), page.replaceAll(old, next));
    const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    check(worker.includes(`'${old}'`), 'sw.js names another version than index.html');
    fs.writeFileSync(path.join(copy, 'sw.js'), worker.replaceAll(old, next));
    return { dir: copy, old, next };
}

// Whether a box (CSS pixels) lies inside the view less the insets.
function outside(box, v, insets) {
    const slack = 1;
    const problems = [];
    if (box.x < insets.left - slack) problems.push(`left ${box.x.toFixed(0)} < ${insets.left}`);
    if (box.y < insets.top - slack) problems.push(`top ${box.y.toFixed(0)} < ${insets.top}`);
    if (box.x + box.width > v.width - insets.right + slack) problems.push(`right ${(box.x + box.width).toFixed(0)} > ${v.width - insets.right}`);
    if (box.y + box.height > v.height - insets.bottom + slack) problems.push(`bottom ${(box.y + box.height).toFixed(0)} > ${v.height - insets.bottom}`);
    return problems.join(', ');
}

// A phone with a notch: the insets reach the game, and in a run its top bar, pause button
// and banner lie inside them.
async function checkSafeArea(what, insets, shot) {
    await browser.waitFor(
        `(s => s && Math.abs(s.top - ${insets.top}) < 1 && Math.abs(s.right - ${insets.right}) < 1 && Math.abs(s.bottom - ${insets.bottom}) < 1 && Math.abs(s.left - ${insets.left}) < 1)(window.clawmeadowSafeArea)`,
        { timeoutMs: 10000, what: `${what}: the game to lay out in the insets ${JSON.stringify(insets)} (window.clawmeadowSafeArea)` },
    );
    const layout = await browser.waitFor(
        `(l => l && l.TopBar && l.PauseButton && l.Banner ? l : false)(window.clawmeadowLayout)`,
        { timeoutMs: 10000, what: `${what}: the run's top bar, pause button and banner (window.clawmeadowLayout)` },
    );
    // Let the layout follow a rotation before it is judged.
    await nextFrames(10);
    const v = await view();
    const now = await browser.evaluate('window.clawmeadowLayout');
    for (const [name, box] of Object.entries(now ?? layout)) {
        const bad = outside(box, v, insets);
        check(!bad, `${what}: ${name} ${JSON.stringify(box)} runs under the inset (${bad})`);
    }
    await browser.screenshot(path.join(outDir, shot));
}

// --- the test -------------------------------------------------------------------------------

async function main() {
    const index = path.join(buildDir, 'index.html');
    if (!fs.existsSync(index) || !fs.existsSync(path.join(buildDir, 'sw.js'))) {
        console.error(`web-smoke: no web build at ${buildDir} (index.html or sw.js missing)`);
        return 2;
    }
    const chromium = findChromium();
    if (!chromium) {
        console.error(
            process.env.CHROMIUM
                ? `web-smoke: CHROMIUM=${process.env.CHROMIUM} is not an executable browser`
                : 'web-smoke: chromium not found (install it, or set CHROMIUM to its path)',
        );
        return 2;
    }
    fs.rmSync(outDir, { recursive: true, force: true });
    fs.mkdirSync(outDir, { recursive: true });
    const page = fs.readFileSync(index, 'utf8');
    const built = JSON.parse(/"files": (\{[^}]*\})/.exec(page)?.[1] ?? '{}');
    let gzipped = 0;
    let whole = 0;
    for (const f of ['index.html', ...Object.keys(built)]) {
        const full = path.join(buildDir, f);
        const size = fs.statSync(full).size;
        const gz = gzipSize(full);
        whole += size;
        gzipped += gz;
        if (/\.(wasm|data|js)$/.test(f)) figures[f] = `${(size / 1e6).toFixed(2)} MB (${(gz / 1e3).toFixed(0)} KB gzipped)`;
    }
    figures['the whole download (page, code, data, fonts)'] = `${(whole / 1e6).toFixed(2)} MB, ${(gzipped / 1e6).toFixed(2)} MB gzipped`;

    const cores = await pickCores();
    log(`browser pinned to cores ${cores}; machine load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);
    figures['machine load at the start (1, 5, 15 min)'] = os.loadavg().map((l) => l.toFixed(1)).join(' ');
    const launch = () => Browser.launch({ executable: chromium, cores });

    // Under a sub-path, as a site would host the game.
    server = await startServer(buildDir, { prefix: '/games/clawmeadow/' });
    browser = await step('start chromium', launch);
    log(`chromium ${chromium}, DevTools port ${browser.port}, WebSocket: ${webSocketKind}; serving ${buildDir} at ${server.base}`);
    await browser.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' }, setting: 'granted' });
    // A debug build type skips the age question (as the native tests play as an adult), and a
    // fixed seed makes the run the same each time.
    const game = `${server.base}?build-type=debug&seed=1`;

    // A phone held upright, with a fresh profile: the first launch. One CSS pixel to a device
    // pixel here: Chromium draws WebGL in software (SwiftShader), at 60 frames a second at this
    // size but a few at two or three device pixels to the CSS pixel, where every touch then
    // waits seconds for its frame. The sharper phones below are only looked at.
    await browser.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, mobile: true, touch: true });
    const quietFrom = browser.console.length;
    figures['time to the interactive menu, first launch'] = `${await step('first launch reaches the main menu', () => openGame(game))} ms`;
    await step('the menu runs once per animation frame, at 55 frames a second or more', async () => {
        await sleep(500);
        checkFrames('main menu 540x960, 2 cores', await measureFrames());
    });
    await step('touch portrait: the canvas fills the window', () => checkFills('touch portrait'));
    await browser.screenshot(path.join(outDir, 'menu-touch-540x960.png'));
    const first = await step('the first launch stores a save with a valid digest in IndexedDB', () =>
        waitForSave('first launch', (r) => r.GamePlayCounter >= 1),
    );
    check(first.record.TutorialEnabled === true, `a fresh save has the tutorial switched on, found ${first.text.slice(0, 400)}`);
    log(`save: ${first.found.key} in IndexedDB database "${first.found.db}", GamePlayCounter ${first.record.GamePlayCounter}`);
    await step('a normal launch says nothing on the console and asks for nothing it lacks', async () => {
        await sleep(1500); // the menu's first requests (the banner feed, the cross promotion) have settled
        const noise = noiseSince(quietFrom);
        check(!noise.length, `the console of a normal launch:\n  ${noise.join('\n  ')}`);
        check(!server.misses.length, `the page asked for files the build lacks: ${[...new Set(server.misses)].join(', ')}`);
    });
    await step('the page is installable and its service worker holds this build', async () => {
        const { installabilityErrors } = await browser.send('Page.getInstallabilityErrors');
        check(!installabilityErrors.length, `installability errors: ${JSON.stringify(installabilityErrors)}`);
        const { url, errors, data } = await browser.send('Page.getAppManifest', {});
        check(!errors.length && data, `the manifest ${url}: ${JSON.stringify(errors)}`);
        const manifest = JSON.parse(data);
        check(manifest.name === 'Clawmeadow' && manifest.display === 'standalone' && manifest.orientation === 'any',
            `the manifest says ${data.slice(0, 300)}`);
        const cached = await browser.waitFor(`navigator.serviceWorker.getRegistration().then((r) => r && r.active ? caches.keys() : false)`, {
            timeoutMs: 20000, what: 'an active service worker',
        });
        const version = await browser.evaluate('window.clawmeadowBuild');
        check(cached.length === 1 && cached[0] === `clawmeadow-${version}`, `the caches are ${JSON.stringify(cached)} for version ${version}`);
    });
    check(await browser.evaluate('window.clawmeadowAudioState()') !== 'running', 'the sound started before any tap (the test would prove nothing)');

    // A first run opens the tutorial pages; this test plays a normal run, so it switches the
    // tutorial off in the stored save (digest renewed) from a page without the game, so no game
    // page can sync its own copy over the edit.
    const counter = first.record.GamePlayCounter;
    await step('switch the tutorial off in the stored save', async () => {
        await browser.navigate(server.origin + BLANK_PATH);
        const stored = await readSave('before the edit');
        const edited = stored.text.replace(/("TutorialEnabled"\s*:\s*)true/, '$1false');
        check(edited !== stored.text, 'the save has no "TutorialEnabled": true to switch off');
        const cut = edited.lastIndexOf('HashOfContents');
        const rest = edited.slice(cut).replace(/^(HashOfContents"\s*:\s*")[0-9a-f]*"/, `$1${digestOf(edited)}"`);
        const text = edited.slice(0, cut) + rest;
        check(JSON.parse(text).HashOfContents === digestOf(text), 'could not renew the digest of the edited save');
        await browser.evaluate(writeSave(stored.found, text));
    });

    // The main menu counts itself in the save each time it shows: one more than the edited
    // file holds proves the game read that file and wrote its successor back.
    const secondMs = await step('the game reads the edited save back from IndexedDB (the page from the service worker)', async () => {
        const ms = await openGame(game);
        await waitForSave('second launch', (r) => r.GamePlayCounter === counter + 1 && r.TutorialEnabled === false);
        check(await browser.evaluate('!!navigator.serviceWorker.controller'), 'the second launch was not served by the service worker');
        return ms;
    });
    figures['time to the interactive menu, later launch'] = `${secondMs} ms`;

    // Tap Play with a finger: the first tap starts the sound and asks for full screen; the
    // run holds the screen awake.
    await step('tap Play by touch: a run starts (no tutorial), the sound runs, full screen asked once, the screen kept awake', async () => {
        await tapButton('Play', 'the main menu');
        await waitForRun('after tapping Play');
        const audio = await browser.waitFor(`window.clawmeadowAudioState() === 'running' ? 'running' : false`, {
            timeoutMs: 5000, what: 'the audio context to run after the first tap',
        });
        check(audio === 'running', `audio ${audio}`);
        check(await browser.evaluate('window.clawmeadowFullscreenRequests') === 1, 'the first tap on the menu did not ask for full screen');
        await browser.waitFor(`window.clawmeadowWakeLock === 'held'`, { timeoutMs: 5000, what: 'a wake lock during the run' });
    });
    const score = await step('steer 5 s with the joystick: the score grows, 55 frames a second or more', async () => {
        await browser.waitFor('typeof window.clawmeadowScore === "number"', { timeoutMs: 5000, what: 'window.clawmeadowScore' });
        const j = await joystick();
        log(`joystick at ${Math.round(j.x)},${Math.round(j.y)} (from ${j.from})`);
        const before = await browser.evaluate('window.clawmeadowScore');
        await browser.touchStart(j.x, j.y);
        const t0 = Date.now();
        let pictured = false;
        let knob = null;
        let frames = null;
        let framesDone = false;
        while (Date.now() - t0 < 5000 || !framesDone) {
            // Round and round, so the creature keeps moving without running into the walls.
            const a = (Date.now() - t0) / 800;
            await browser.touchMove(j.x + Math.cos(a) * j.radius, j.y + Math.sin(a) * j.radius);
            if (!frames && Date.now() - t0 > 300) frames = measureFrames(4).finally(() => (framesDone = true));
            if (!pictured && Date.now() - t0 > 3000) {
                pictured = true;
                await browser.screenshot(path.join(outDir, 'run-touch-540x960.png'));
                // The knob follows the finger away from the middle of its base.
                if (j.from === 'the screenshot') knob = (await findColour(KNOB_ORANGE, [0, 0.5, 0.5, 1])) ?? { missing: true };
            }
            await sleep(50);
        }
        await browser.touchEnd();
        checkFrames('run 540x960 steering, 2 cores', await frames);
        if (knob) {
            const moved = knob.missing ? 0 : Math.hypot(knob.x - j.x, knob.y - j.y);
            check(moved >= 0.3 * j.radius, `the joystick's knob did not follow the finger (${knob.missing ? 'not found' : `${Math.round(moved)} px from the middle`} with the finger ${Math.round(j.radius)} px out)`);
            log(`the knob followed the finger ${Math.round(moved)} px out`);
        }
        const after = await browser.evaluate('({ score: window.clawmeadowScore, state: window.clawmeadowState })');
        check(typeof after.score === 'number' && after.score > before, `the score did not grow: ${before} before, ${JSON.stringify(after)} after`);
        return { before, after };
    });
    figures['score after 5 s of steering'] = `${score.before} → ${score.after.score} m (${score.after.state})`;

    await step('a hidden page lets the wake lock go; shown again, the run holds it again', async () => {
        const other = await browser.openTab('about:blank', { background: false });
        await browser.waitFor(`document.visibilityState === 'hidden' && window.clawmeadowWakeLock === 'released'`, {
            timeoutMs: 10000, what: 'the wake lock released while the page is hidden',
        });
        await browser.send('Target.closeTarget', { targetId: other.targetId });
        await browser.send('Target.activateTarget', { targetId: browser.targetId });
        await browser.waitFor(`document.visibilityState === 'visible'`, { timeoutMs: 10000, what: 'the page shown again' });
        // Losing the focus may have paused the run, as on the desktop.
        if (await browser.evaluate('window.clawmeadowState') === 'pause') await tapButton('Resume', 'the pause screen');
        await waitForState('run', 'back in the run');
        await browser.waitFor(`window.clawmeadowWakeLock === 'held'`, { timeoutMs: 5000, what: 'the wake lock held again in the run' });
    });

    await step('a back gesture in the run opens pause and stays on the page; the wake lock goes', async () => {
        const at = await browser.evaluate('location.href');
        check(await browser.evaluate('history.state && history.state.clawmeadow') === 'run', 'no history entry stands for the run');
        await browser.evaluate('history.back()');
        await waitForState('pause', 'the back gesture');
        await browser.waitFor(`window.clawmeadowWakeLock === 'released'`, { timeoutMs: 5000, what: 'the wake lock released on pause' });
        // Another back: the game ignores its back key on the pause screen, and the page stays.
        await browser.waitFor('history.state && history.state.clawmeadow === "run"', { timeoutMs: 5000, what: 'the history entry laid again' });
        await browser.evaluate('history.back()');
        await nextFrames(10);
        check(await browser.evaluate('location.href') === at && await browser.evaluate('window.clawmeadowState') === 'pause', 'a second back left the pause screen or the page');
        // Home: the run is over and its history entry goes, so a back would leave the page.
        await tapButton('Home', 'the pause screen');
        await waitForState('menu', 'Home from the pause screen');
        await browser.waitFor('history.state === null', { timeoutMs: 5000, what: 'the run\'s history entry taken away on the menu' });
        check(await browser.evaluate('window.clawmeadowBackPresses') === 2, 'the back presses did not reach the game');
    });

    await step('Quit ends on a readable screen of its own with a live button; the sound stops', async () => {
        await tapButton('Quit', 'the main menu');
        await waitForState('confirm', 'Quit');
        await tapButton('Yes', 'the quit question');
        await waitForState('ended', 'Yes, exit the game');
        const end = await browser.waitFor(`(s => s.shown ? s : false)(${PAGE_SCREEN})`, { timeoutMs: 5000, what: 'the end screen' });
        check(!end.canvasShown, 'the game\'s last frame (with its dead buttons) still shows');
        check(end.button && /play again/i.test(end.button.text), `the end screen offers no way back: ${JSON.stringify(end)}`);
        for (const [ink, paper, name] of [[end.ink, end.paper, 'title'], [end.lineInk, end.paper, 'line'], [end.buttonInk, end.buttonPaper, 'button']]) {
            const ratio = contrast(ink, paper);
            check(ratio >= 4.5, `the end screen's ${name} is hard to read: ${ink} on ${paper} (${ratio.toFixed(2)}:1)`);
        }
        check(await browser.evaluate('window.clawmeadowFullscreenRequests') === 1, 'full screen was asked for again after the first tap');
        await browser.waitFor(`window.clawmeadowAudioState() !== 'running'`, { timeoutMs: 5000, what: 'the sound to stop at the end' });
        await browser.screenshot(path.join(outDir, 'ended-540x960.png'));
        log(`end screen: "${end.title}" / "${end.line}" / [${end.button.text}]`);
        await browser.tap(end.button.x + end.button.width / 2, end.button.y + end.button.height / 2);
        await browser.waitFor(`window.clawmeadowState === 'menu' && ${READY}`, { timeoutMs: 45000, what: 'the main menu after Play again' });
    });

    await step('after a reload the save is read back from IndexedDB', async () => {
        const before = (await readSave('before the reload')).record.GamePlayCounter;
        await browser.reload();
        await waitForMenu('the main menu after the reload');
        await waitForSave('after the reload', (r) => r.GamePlayCounter >= before + 1 && r.TutorialEnabled === false);
    });

    await step('offline: a reload reaches the menu from the service worker, with the save', async () => {
        const before = (await readSave('before going offline')).record.GamePlayCounter;
        server.setOffline(true);
        try {
            await browser.reload({ ignoreCache: false });
            await waitForMenu('the main menu offline');
            await waitForSave('offline', (r) => r.GamePlayCounter >= before + 1 && r.TutorialEnabled === false);
        } finally {
            server.setOffline(false);
        }
    });

    await step('a new build served: it takes over, drops the old cache, tells the player once and keeps the save', async () => {
        // The new build stays served from here on (serving the old one again would be a
        // further update).
        const next = newVersionOf(buildDir);
        temporary.push(next.dir);
        {
            const before = (await readSave('before the update')).record.GamePlayCounter;
            server.setRoot(next.dir);
            await browser.navigate(game);
            await waitForMenu('the main menu of the old build');
            const told = await browser.waitFor('window.clawmeadowUpdate || false', { timeoutMs: 30000, what: 'the update notice' });
            check(told.version === next.next, `told of version ${told.version}, served ${next.next}`);
            check(await browser.evaluate(`!document.getElementById('notice').hidden`), 'the update notice is not on screen');
            await browser.screenshot(path.join(outDir, 'update-notice-540x960.png'));
            const cached = await browser.evaluate('caches.keys()');
            check(cached.length === 1 && cached[0] === `clawmeadow-${next.next}`, `the caches after the update: ${JSON.stringify(cached)}`);
            await browser.reload({ ignoreCache: false });
            await waitForMenu('the main menu of the new build');
            check(await browser.evaluate('window.clawmeadowBuild') === next.next, 'the reload did not start the new build');
            await nextFrames(30);
            check(await browser.evaluate(`!window.clawmeadowUpdate && document.getElementById('notice').hidden`), 'the update was told a second time');
            await waitForSave('after the update', (r) => r.GamePlayCounter >= before + 1 && r.TutorialEnabled === false);
        }
    });

    // A phone with a notch, upright and then turned: the insets reach the game and its run's
    // parts stay clear of them.
    const portraitInsets = { top: 47, right: 0, bottom: 34, left: 0 };
    const landscapeInsets = { top: 0, right: 47, bottom: 21, left: 47 };
    await step('notch insets upright: the game lays its run out inside them', async () => {
        await browser.send('Emulation.setSafeAreaInsetsOverride', { insets: portraitInsets });
        await browser.setViewport({ width: 430, height: 932, deviceScaleFactor: 1, mobile: true, touch: true });
        await openGame(game);
        const measured = await browser.evaluate('window.clawmeadowPageInsets');
        check(JSON.stringify(measured) === JSON.stringify(portraitInsets), `the page measured ${JSON.stringify(measured)}`);
        await tapButton('Play', 'the main menu');
        await waitForRun('after tapping Play');
        await checkSafeArea('upright', portraitInsets, 'run-notch-430x932.png');
    });
    await step('notch insets turned sideways: the new insets reach the game', async () => {
        await browser.send('Emulation.setSafeAreaInsetsOverride', { insets: landscapeInsets });
        await browser.setViewport({ width: 932, height: 430, deviceScaleFactor: 1, mobile: true, touch: true });
        await checkSafeArea('sideways', landscapeInsets, 'run-notch-932x430.png');
        await browser.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, right: 0, bottom: 0, left: 0 } });
    });

    // A phone with two device pixels to the CSS pixel, upright, then turned sideways without a
    // reload: the canvas follows the turn and the pixel ratio. (Three to one draws too slowly in
    // software on two cores for the page to answer in time.)
    await browser.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, mobile: true, touch: true });
    await step('phone 360x740 at 2x: the main menu after a reload', async () => {
        await browser.reload();
        await waitForMenu('the main menu on the phone');
        await checkFills('phone portrait');
    });
    await browser.screenshot(path.join(outDir, 'menu-phone-360x740@2x.png'));
    await browser.setViewport({ width: 740, height: 360, deviceScaleFactor: 2, mobile: true, touch: true });
    await step('phone turned to 740x360: the canvas follows', () => checkFills('phone landscape'));
    await nextFrames(2);
    await browser.screenshot(path.join(outDir, 'menu-phone-740x360@2x.png'));

    // A desktop window with a mouse.
    await browser.setViewport({ width: 960, height: 540, deviceScaleFactor: 1, mobile: false, touch: false });
    await step('desktop window: the main menu after a reload', async () => {
        await browser.reload();
        await waitForMenu('the main menu on the desktop window');
        await checkFills('desktop');
    });
    await browser.screenshot(path.join(outDir, 'menu-desktop-960x540.png'));
    await step('click Play with the mouse: a run starts', async () => {
        const play = await playButton('landscape');
        log(`Play at ${play.at.map(Math.round).join(',')} (from ${play.from})`);
        const [x, y] = play.at;
        await browser.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
        await browser.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
        await sleep(150);
        await browser.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
        await waitForRun('after clicking Play');
    });
    // The browser's gamepads, through a stand-in for navigator.getGamepads with the standard
    // mapping, announced as the browser announces a pad: Start pauses and resumes the run, and
    // the pad going away pauses it.
    await step('a gamepad in the browser: Start pauses and resumes, a pad that goes away pauses', async () => {
        await browser.evaluate(`(() => {
            const pad = { id: 'Smoke Pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
            window.smokePad = pad;
            Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [pad.connected ? pad : null] });
            window.smokePadSay = (type) => { const e = new Event(type); e.gamepad = pad; window.dispatchEvent(e); };
            window.smokePadButton = (b, down) => { pad.buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp += 1; };
            window.smokePadSay('gamepadconnected');
            return true;
        })()`);
        // Start, held for a few of the game's frames, until the state changes: the run does not
        // pause while it is starting, nor resume while the pause screen is still coming in.
        const startUntil = async (state, what) => {
            let now = null;
            for (let i = 0; i < 20 && now !== state; ++i) {
                await browser.evaluate('(window.smokePadButton(9, true), true)');
                await sleep(300);
                await browser.evaluate('(window.smokePadButton(9, false), true)');
                await sleep(300);
                now = await browser.evaluate('window.clawmeadowState');
            }
            check(now === state, `${what} (state "${now}")`);
        };
        await startUntil('pause', 'Start on a gamepad pauses the run');
        await startUntil('run', 'Start again resumes it');
        await sleep(400);
        await browser.evaluate(`(() => { window.smokePad.connected = false; window.smokePadSay('gamepaddisconnected'); return true; })()`);
        await waitForState('pause', 'the gamepad going away mid-run pauses it');
    });
    await step('Escape resumes the paused run on a desktop, and pauses it again', async () => {
        const escape = async () => {
            const key = { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27, nativeVirtualKeyCode: 27 };
            await browser.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
            await sleep(100);
            await browser.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
        };
        await escape();
        await waitForState('run', 'Escape on the pause screen resumes the run');
        // The run may not pause again at once (the pause screen is still leaving): ask until it does.
        let state = null;
        for (let i = 0; i < 20 && state !== 'pause'; ++i) {
            await sleep(400);
            await escape();
            await sleep(300);
            state = await browser.evaluate('window.clawmeadowState');
        }
        check(state === 'pause', `Escape in a run: the pause screen did not open (state "${state}")`);
    });

    // A fresh profile: the page opened in a background tab downloads and starts the game
    // while hidden, and shows the menu once it is looked at.
    await browser.close();
    browser = await step('start chromium with a fresh profile', launch);
    await step('a page opened in a hidden tab loads anyway', async () => {
        const tab = await browser.openTab(game, { background: true });
        check(await browser.waitFor('document.visibilityState', { sessionId: tab.sessionId }) === 'hidden', 'the background tab is not hidden');
        await browser.waitFor(`(l => l && l.phase !== 'downloading' ? l.phase : false)(window.clawmeadowLoad)`, {
            timeoutMs: 30000, what: 'the hidden tab to download everything', sessionId: tab.sessionId,
        });
        const load = await browser.evaluate('window.clawmeadowLoad', 30000, tab.sessionId);
        check(load.loaded === load.total && load.phase !== 'failed', `the hidden tab's download: ${JSON.stringify(load)}`);
        await browser.send('Target.activateTarget', { targetId: tab.targetId });
        await browser.send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: true }, 15000, tab.sessionId);
        await browser.waitFor(READY, { timeoutMs: 45000, what: 'the tab, once shown, to reach the menu', sessionId: tab.sessionId });
        await browser.send('Target.closeTarget', { targetId: tab.targetId });
    });

    // An installed app opens standalone: its first tap on the menu asks for no full screen.
    await browser.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, mobile: true, touch: true });
    await step('standalone (installed): the first tap on the menu asks for no full screen', async () => {
        const { identifier } = await browser.send('Page.addScriptToEvaluateOnNewDocument', {
            source: `(() => { const real = window.matchMedia.bind(window); window.matchMedia = (q) => /display-mode:\\s*standalone/.test(q) ? { matches: true, media: q, addEventListener() {}, removeEventListener() {} } : real(q); })();`,
        });
        try {
            await openGame(game);
            await tapButton('Play', 'the main menu');
            await waitForState('tutorial', 'Play on a fresh save (its tutorial)');
            check(await browser.evaluate('window.clawmeadowFullscreenRequests') === 0, 'the installed app asked for full screen');
        } finally {
            await browser.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
        }
    });

    // The players' build on a fresh phone with a slow connection: one progress bar over
    // everything that downloads, then the age question, whose fields bring up the phone's
    // number pad when tapped (a focused input of the page) and take what is typed.
    await browser.close();
    browser = await step('start chromium with a fresh profile', launch);
    await browser.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, mobile: true, touch: true });
    await step('a slow first visit shows one progress bar over everything that downloads', async () => {
        await browser.send('Network.enable');
        await browser.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 3e6, uploadThroughput: 1e6 });
        try {
            await browser.send('Page.navigate', { url: `${server.base}?seed=1` });
            const seen = [];
            let shot = false;
            for (const deadline = Date.now() + 40000; Date.now() < deadline;) {
                const l = await browser.evaluate('window.clawmeadowLoad ? { phase: clawmeadowLoad.phase, loaded: clawmeadowLoad.loaded, total: clawmeadowLoad.total } : null').catch(() => null);
                if (l) seen.push(l);
                if (l && l.phase === 'downloading' && l.loaded > 0.3 * l.total && !shot) {
                    shot = true;
                    const card = await browser.evaluate(PAGE_SCREEN);
                    check(card.shown && card.barShown && /Loading… \d+ %/.test(card.line), `the loading card: ${JSON.stringify(card)}`);
                    await browser.screenshot(path.join(outDir, 'loading-540x960.png'));
                }
                if (l && l.phase !== 'downloading') break;
                await sleep(100);
            }
            const last = seen.at(-1);
            check(last && last.phase !== 'failed' && last.phase !== 'downloading', `the download did not finish: ${JSON.stringify(last)}`);
            const total = Object.values(built).reduce((x, y) => x + y, 0);
            check(last.total === total && last.loaded === total, `the bar counts ${last.loaded} of ${last.total} bytes, the build's files are ${total}`);
            const between = new Set(seen.filter((l) => l.loaded > 0 && l.loaded < l.total).map((l) => l.loaded));
            check(between.size >= 3, `the bar moved through only ${between.size} values`);
            check(seen.every((l, i) => i === 0 || l.loaded >= seen[i - 1].loaded), 'the bar went backwards');
            check(shot, 'the loading card was never seen past 30 %');
        } finally {
            await browser.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        }
    });
    await step('the players\' build asks the age, and its fields take typing by touch', async () => {
        await browser.waitFor(`window.clawmeadowState === 'privacy' && (window.clawmeadowFields || []).length >= 2`, {
            timeoutMs: 30000, what: 'the age question with its day and year fields (window.clawmeadowFields)',
        });
        // Looked at before a field has the focus: software WebGL on two cores draws this
        // screen at a few frames a second, and under a second while a caret blinks, too
        // slowly for a screenshot to be answered in time then.
        await browser.screenshot(path.join(outDir, 'age-question-540x960.png'));
        const fields = await browser.evaluate('window.clawmeadowFields');
        for (const [i, text] of [[0, '7'], [1, '2001']]) {
            const f = fields[i];
            await browser.tap(f.x + f.width / 2, f.y + f.height / 2);
            const focused = await browser.waitFor(
                `(e => e && e.tagName === 'INPUT' ? e.getAttribute('inputmode') : false)(document.activeElement)`,
                { timeoutMs: 5000, what: `field ${i}: the page's keyboard input to take the focus` },
            );
            check(focused === (f.number ? 'numeric' : 'text'), `field ${i}: keyboard ${focused} for ${JSON.stringify(f)}`);
            await browser.send('Input.insertText', { text });
        }
    });

    // A site half way through an update serves a data file of another build: the page does
    // not start a game that does not fit together, it says so and offers to try again.
    await browser.close();
    browser = await step('start chromium with a fresh profile', launch);
    await browser.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, mobile: true, touch: true });
    await step('a file of another build is refused with a way to try again', async () => {
        const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'clawmeadow-broken-build-'));
        temporary.push(broken);
        fs.cpSync(buildDir, broken, { recursive: true, filter: (f) => !/CMakeFiles|\.ninja|\.a$/.test(f) });
        const data = fs.readFileSync(path.join(broken, 'clawmeadow.data'));
        fs.writeFileSync(path.join(broken, 'clawmeadow.data'), data.subarray(0, data.length >> 1));
        server.setRoot(broken);
        await browser.navigate(game);
        const card = await browser.waitFor(`(l => l && l.phase === 'failed' ? ${PAGE_SCREEN} : false)(window.clawmeadowLoad)`, {
            timeoutMs: 30000, what: 'the page to refuse the half data file',
        });
        check(card.shown && card.button && /try again/i.test(card.button.text), `the failure card: ${JSON.stringify(card)}`);
        check(await browser.evaluate('!window.clawmeadowReady && typeof window.clawmeadowFrames !== "function"'), 'the game started from a broken download');
        await browser.screenshot(path.join(outDir, 'download-failed-540x960.png'));
    });

    const errors = browser.console.filter((l) => /^exception|^console\.error/.test(l));
    if (errors.length) log(`note: the page reported errors:\n  ${errors.slice(-10).join('\n  ')}`);
    for (const [k, v] of Object.entries(figures)) log(`figure: ${k}: ${v}`);
    const shown = path.relative(process.cwd(), outDir);
    log(`passed; screenshots in ${shown.startsWith('..') ? outDir : shown || '.'}`);
    return 0;
}

async function cleanup() {
    const b = browser;
    const s = server;
    browser = null;
    server = null;
    await b?.close();
    await s?.close();
    for (const dir of temporary.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
}

function report(e, b) {
    console.error(`web-smoke: FAILED${e.step ? ` at "${e.step}"` : ''}: ${e.message}`);
    if (steps.length) console.error(`web-smoke: steps passed before it:\n  ${steps.join('\n  ')}`);
    if (b) {
        console.error(`web-smoke: page console (last lines):\n${b.consoleTail(30) || '  (nothing)'}`);
        console.error(`web-smoke: chromium stderr (last lines):\n${b.stderrTail(30) || '  (nothing)'}`);
    }
    if (server?.misses.length) console.error(`web-smoke: files asked for and missing: ${[...new Set(server.misses)].join(', ')}`);
}

for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.on(sig, () => {
        console.error(`web-smoke: ${sig}: stopping`);
        closeAllNow();
        process.exit(130);
    });
}
process.on('exit', () => {
    closeAllNow();
    for (const dir of temporary.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
});

const watchdog = setTimeout(async () => {
    const b = browser;
    if (b) {
        try {
            await b.screenshot(path.join(outDir, 'timeout.png'));
        } catch {
            // the page may be gone
        }
    }
    report(new Error(`the whole test took longer than ${totalSeconds} s`), b);
    await cleanup();
    process.exit(1);
}, totalSeconds * 1000);

let status;
try {
    status = await main();
} catch (e) {
    const b = browser;
    if (b) {
        try {
            await b.screenshot(path.join(outDir, 'failure.png'));
            console.error(`web-smoke: the page at the failure: ${path.join(outDir, 'failure.png')}`);
        } catch {
            // the page may be gone
        }
    }
    report(e, b);
    status = 1;
} finally {
    await cleanup();
    clearTimeout(watchdog);
}
process.exitCode = status;
