// Smoke test of the browser build in headless Chromium: serves the build on 127.0.0.1, opens it
// as a phone (touch, portrait), waits for the main menu, taps Play, steers with the joystick,
// checks that the score grows and that the save goes to IndexedDB and comes back after a
// reload; then looks at the menu as a landscape phone and plays from it on a desktop window
// with the mouse; last, opens the players' build on a fresh profile and types the age into
// its fields by touch. Screenshots go to build/web-smoke/.
//
//   node --experimental-websocket tests/web/smoke.mjs [BUILD_DIR] [--out DIR]
//
// BUILD_DIR defaults to build/web (the folder with index.html). Environment: CHROMIUM (the
// browser), WEB_SMOKE_TIMEOUT (seconds for the whole test, 180 by default).
// Exit status: 0 passed, 1 failed, 2 could not start (no browser, no build).

import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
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
const totalSeconds = Number(process.env.WEB_SMOKE_TIMEOUT ?? 180);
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

// Animation frames the page gets in one second (the game draws one per frame).
function framesInASecond() {
    return browser.evaluate(`new Promise((resolve) => { let n = 0; const t0 = performance.now(); const f = () => (++n, performance.now() - t0 < 1000 ? requestAnimationFrame(f) : resolve(n)); requestAnimationFrame(f); })`, 30000);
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
// part of the view (the other orange button, Rate, is narrower), else the layout's place.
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

// --- the test -------------------------------------------------------------------------------

async function main() {
    const index = path.join(buildDir, 'index.html');
    if (!fs.existsSync(index)) {
        console.error(`web-smoke: no web build at ${buildDir} (index.html missing)`);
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
    for (const f of fs.readdirSync(buildDir)) {
        if (/\.(wasm|data|js)$/.test(f)) {
            const full = path.join(buildDir, f);
            figures[f] = `${(fs.statSync(full).size / 1e6).toFixed(2)} MB (${(gzipSize(full) / 1e3).toFixed(0)} KB gzipped)`;
        }
    }

    server = await startServer(buildDir);
    browser = await step('start chromium', () => Browser.launch({ executable: chromium }));
    log(`chromium ${chromium}, DevTools port ${browser.port}, WebSocket: ${webSocketKind}; serving ${buildDir} at ${server.origin}`);
    // A debug build type skips the age question (as the native tests play as an adult), and a
    // fixed seed makes the run the same each time.
    const game = `${server.origin}/?build-type=debug&seed=1`;

    // A phone held upright, with a fresh profile: the first launch. One CSS pixel to a device
    // pixel here: Chromium draws WebGL in software (SwiftShader), at 60 frames a second at this
    // size but a few at two or three device pixels to the CSS pixel, where every touch then
    // waits seconds for its frame. The sharper phones below are only looked at.
    await browser.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, mobile: true, touch: true });
    figures['time to the interactive menu, first launch'] = `${await step('first launch reaches the main menu', () => openGame(game))} ms`;
    figures['frames a second on the menu at 540x960'] = await framesInASecond();
    await step('touch portrait: the canvas fills the window', () => checkFills('touch portrait'));
    await browser.screenshot(path.join(outDir, 'menu-touch-540x960.png'));
    const first = await step('the first launch stores a save with a valid digest in IndexedDB', () =>
        waitForSave('first launch', (r) => r.GamePlayCounter >= 1),
    );
    check(first.record.TutorialEnabled === true, `a fresh save has the tutorial switched on, found ${first.text.slice(0, 400)}`);
    log(`save: ${first.found.key} in IndexedDB database "${first.found.db}", GamePlayCounter ${first.record.GamePlayCounter}`);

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
    const secondMs = await step('the game reads the edited save back from IndexedDB', async () => {
        const ms = await openGame(game);
        await waitForSave('second launch', (r) => r.GamePlayCounter === counter + 1 && r.TutorialEnabled === false);
        return ms;
    });
    figures['time to the interactive menu, later launch'] = `${secondMs} ms`;

    // Tap Play with a finger and steer for five seconds with the joystick.
    await step('tap Play by touch: a run starts (no tutorial)', async () => {
        const play = await playButton('portrait');
        log(`Play at ${play.at.map(Math.round).join(',')} (from ${play.from})`);
        await browser.tap(...play.at);
        await waitForRun('after tapping Play');
    });
    const score = await step('steer 5 s with the joystick: the score grows', async () => {
        await browser.waitFor('typeof window.clawmeadowScore === "number"', { timeoutMs: 5000, what: 'window.clawmeadowScore' });
        const j = await joystick();
        log(`joystick at ${Math.round(j.x)},${Math.round(j.y)} (from ${j.from})`);
        const before = await browser.evaluate('window.clawmeadowScore');
        await browser.touchStart(j.x, j.y);
        const t0 = Date.now();
        let pictured = false;
        let knob = null;
        while (Date.now() - t0 < 5000) {
            // Round and round, so the creature keeps moving without running into the walls.
            const a = (Date.now() - t0) / 800;
            await browser.touchMove(j.x + Math.cos(a) * j.radius, j.y + Math.sin(a) * j.radius);
            if (!pictured && Date.now() - t0 > 2500) {
                pictured = true;
                await browser.screenshot(path.join(outDir, 'run-touch-540x960.png'));
                // The knob follows the finger away from the middle of its base.
                if (j.from === 'the screenshot') knob = (await findColour(KNOB_ORANGE, [0, 0.5, 0.5, 1])) ?? { missing: true };
            }
            await sleep(50);
        }
        await browser.touchEnd();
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

    await step('after a reload the save is read back from IndexedDB', async () => {
        await browser.reload();
        await waitForMenu('the main menu after the reload');
        await waitForSave('after the reload', (r) => r.GamePlayCounter === counter + 2 && r.TutorialEnabled === false);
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

    // The players' build on a fresh phone: the age question, whose fields bring up the
    // phone's number pad when tapped (a focused input of the page) and take what is typed.
    await browser.close();
    browser = await step('start chromium with a fresh profile', () => Browser.launch({ executable: chromium }));
    await browser.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, mobile: true, touch: true });
    await step('the players\' build asks the age, and its fields take typing by touch', async () => {
        await browser.navigate(`${server.origin}/?seed=1`);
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

    if (server.misses.length) log(`note: the page asked for files the build lacks: ${[...new Set(server.misses)].join(', ')}`);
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
process.on('exit', () => closeAllNow());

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
