// A small driver for headless Chromium over the DevTools protocol, with a static file server
// for the browser build. Node's own modules only: nothing is installed or downloaded.
//
// Chromium is started with a fresh profile in a temporary folder and a DevTools port picked by
// the browser itself; the page is driven over one WebSocket. Everything started here (the
// browser's process group, the server, the profile folder) is ended by close(), which the
// caller runs in a finally block; a signal or an uncaught error runs it too.

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits for a promise at most ms; true when it settled in time. Leaves no timer behind.
async function settlesWithin(promise, ms) {
    let timer;
    const timeout = new Promise((resolve) => (timer = setTimeout(() => resolve(false), ms)));
    try {
        return await Promise.race([promise.then(() => true), timeout]);
    } finally {
        clearTimeout(timer);
    }
}

// ---------------------------------------------------------------------------------------------
// WebSocket: node's global one when present (node 22, or node 20 with --experimental-websocket),
// else a minimal client over an HTTP upgrade — text frames only, which is all DevTools sends.

class TinyWebSocket {
    constructor(url) {
        this.onopen = this.onmessage = this.onclose = this.onerror = null;
        this.readyState = 0;
        const u = new URL(url);
        const key = crypto.randomBytes(16).toString('base64');
        const req = http.request({
            host: u.hostname,
            port: u.port,
            path: u.pathname + u.search,
            headers: {
                Connection: 'Upgrade',
                Upgrade: 'websocket',
                'Sec-WebSocket-Version': '13',
                'Sec-WebSocket-Key': key,
            },
        });
        req.on('upgrade', (res, socket, head) => {
            const expected = crypto
                .createHash('sha1')
                .update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11')
                .digest('base64');
            if (res.headers['sec-websocket-accept'] !== expected) {
                socket.destroy();
                this.#fail(new Error('WebSocket handshake: wrong accept key'));
                return;
            }
            this.socket = socket;
            this.buffer = head;
            this.fragments = [];
            socket.setNoDelay(true);
            socket.on('data', (chunk) => {
                this.buffer = Buffer.concat([this.buffer, chunk]);
                this.#parse();
            });
            socket.on('close', () => this.#closed());
            socket.on('error', (e) => this.#fail(e));
            this.readyState = 1;
            this.onopen?.({});
            if (this.buffer.length) this.#parse();
        });
        req.on('response', (res) => this.#fail(new Error(`WebSocket handshake: HTTP ${res.statusCode}`)));
        req.on('error', (e) => this.#fail(e));
        req.end();
    }
    #fail(error) {
        this.onerror?.({ error, message: error.message });
        this.#closed();
    }
    #closed() {
        if (this.readyState === 3) return;
        this.readyState = 3;
        this.onclose?.({});
    }
    #parse() {
        for (;;) {
            const b = this.buffer;
            if (b.length < 2) return;
            const fin = (b[0] & 0x80) !== 0;
            const opcode = b[0] & 0x0f;
            const masked = (b[1] & 0x80) !== 0;
            let len = b[1] & 0x7f;
            let at = 2;
            if (len === 126) {
                if (b.length < 4) return;
                len = b.readUInt16BE(2);
                at = 4;
            } else if (len === 127) {
                if (b.length < 10) return;
                len = Number(b.readBigUInt64BE(2));
                at = 10;
            }
            const maskAt = at;
            if (masked) at += 4;
            if (b.length < at + len) return;
            let payload = b.subarray(at, at + len);
            if (masked) {
                payload = Buffer.from(payload);
                for (let i = 0; i < payload.length; ++i) payload[i] ^= b[maskAt + (i & 3)];
            }
            this.buffer = b.subarray(at + len);
            if (opcode === 0x8) {
                this.socket.end();
                this.#closed();
                return;
            }
            if (opcode === 0x9) {
                this.#send(0xa, payload);
                continue;
            }
            if (opcode === 0xa) continue;
            this.fragments.push(payload);
            if (fin) {
                const data = Buffer.concat(this.fragments).toString('utf8');
                this.fragments = [];
                this.onmessage?.({ data });
            }
        }
    }
    #send(opcode, payload) {
        const len = payload.length;
        let header;
        if (len < 126) {
            header = Buffer.from([0x80 | opcode, 0x80 | len]);
        } else if (len < 65536) {
            header = Buffer.alloc(4);
            header[0] = 0x80 | opcode;
            header[1] = 0x80 | 126;
            header.writeUInt16BE(len, 2);
        } else {
            header = Buffer.alloc(10);
            header[0] = 0x80 | opcode;
            header[1] = 0x80 | 127;
            header.writeBigUInt64BE(BigInt(len), 2);
        }
        const mask = crypto.randomBytes(4);
        const body = Buffer.from(payload);
        for (let i = 0; i < body.length; ++i) body[i] ^= mask[i & 3];
        this.socket.write(Buffer.concat([header, mask, body]));
    }
    send(text) {
        if (this.readyState !== 1) throw new Error('WebSocket is not open');
        this.#send(0x1, Buffer.from(text, 'utf8'));
    }
    close() {
        if (this.readyState === 1) {
            this.#send(0x8, Buffer.alloc(0));
            this.socket.end();
        }
        this.#closed();
    }
}

export const webSocketKind = typeof globalThis.WebSocket === 'function' ? 'node' : 'tiny';
const WebSocketClass = webSocketKind === 'node' ? globalThis.WebSocket : TinyWebSocket;

// ---------------------------------------------------------------------------------------------
// Static server for the build folder, on 127.0.0.1 and a free port the system picks.

const MIME = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.css': 'text/css; charset=utf-8',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.ttf': 'font/ttf',
    '.txt': 'text/plain; charset=utf-8',
    '.webmanifest': 'application/manifest+json',
};

// A page of the same origin without the game, from which the test reads and edits the
// browser's storage while no game page is open to sync over it.
export const BLANK_PATH = '/__smoke-blank__.html';

// Serves `root` under `prefix` (a sub-path such as "/games/clawmeadow/", as a site would
// host the game; "/" by default). The returned server can serve another folder from then
// on (setRoot: a new build deployed) and can act as a network that is gone (offline: every
// request is cut off unanswered). `requests` lists every path asked for, `misses` those it
// did not have.
export async function startServer(root, { prefix = '/' } = {}) {
    let rootDir = fs.realpathSync(root);
    const misses = [];
    const requests = [];
    const state = { offline: false };
    const server = http.createServer((req, res) => {
        if (state.offline) {
            req.socket.destroy();
            return;
        }
        const url = new URL(req.url, 'http://127.0.0.1');
        requests.push(url.pathname);
        if (url.pathname === BLANK_PATH) {
            res.writeHead(200, { 'Content-Type': MIME['.html'], 'Cache-Control': 'no-store' });
            res.end('<!doctype html><title>blank</title><link rel="icon" href="data:,">');
            return;
        }
        let rel;
        try {
            rel = decodeURIComponent(url.pathname);
        } catch {
            res.writeHead(400).end();
            return;
        }
        if (!rel.startsWith(prefix)) {
            misses.push(rel);
            res.writeHead(404, { 'Content-Type': MIME['.txt'] }).end('not found\n');
            return;
        }
        rel = '/' + rel.slice(prefix.length);
        if (rel.endsWith('/')) rel += 'index.html';
        const file = path.resolve(rootDir, '.' + rel);
        if (file !== rootDir && !file.startsWith(rootDir + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.stat(file, (err, st) => {
            if (err || !st.isFile()) {
                misses.push(rel);
                res.writeHead(404, { 'Content-Type': MIME['.txt'] }).end('not found\n');
                return;
            }
            res.writeHead(200, {
                'Content-Type': MIME[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
                'Content-Length': st.size,
                'Cache-Control': 'no-store',
            });
            if (req.method === 'HEAD') {
                res.end();
                return;
            }
            fs.createReadStream(file).pipe(res);
        });
    });
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    const { port } = server.address();
    return {
        origin: `http://127.0.0.1:${port}`,
        base: `http://127.0.0.1:${port}${prefix}`,
        misses,
        requests,
        setRoot: (dir) => (rootDir = fs.realpathSync(dir)),
        setOffline: (offline) => {
            state.offline = offline;
            if (offline) server.closeAllConnections?.();
        },
        close: () =>
            new Promise((resolve) => {
                server.closeAllConnections?.();
                server.close(() => resolve());
            }),
    };
}

// ---------------------------------------------------------------------------------------------
// Chromium

// The browser: CHROMIUM when set (a name on PATH or a path; only that one), else chromium on
// PATH.
export function findChromium() {
    const candidates = process.env.CHROMIUM ? [process.env.CHROMIUM] : ['chromium', 'chromium-browser'];
    for (const c of candidates) {
        if (c.includes('/')) {
            if (fs.existsSync(c)) return c;
            continue;
        }
        for (const dir of (process.env.PATH ?? '').split(':')) {
            const p = path.join(dir || '.', c);
            try {
                fs.accessSync(p, fs.constants.X_OK);
                return p;
            } catch {
                // not here
            }
        }
    }
    return null;
}

// Every browser this process started and has not closed yet, for closeAllNow().
const live = new Set();

export class Browser {
    constructor() {
        this.proc = null;
        this.home = null;
        this.profile = null;
        this.stderr = '';
        this.ws = null;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Map();
        this.console = [];
        this.closed = false;
    }

    // cores: "2,5" pins the browser and all its processes to those CPUs (taskset), as a
    // phone with two cores would run it.
    static async launch({ executable, timeoutMs = 20000, extraArgs = [], cores = null } = {}) {
        const b = new Browser();
        live.add(b);
        try {
            await b.#start(executable ?? findChromium(), timeoutMs, extraArgs, cores);
        } catch (e) {
            await b.close();
            throw e;
        }
        return b;
    }

    async #start(executable, timeoutMs, extraArgs, cores) {
        if (!executable) throw new Error('chromium not found (set CHROMIUM to its path)');
        // One folder for everything the browser writes: its profile, and as its temporary folder
        // (where it puts its single-instance socket) so that nothing is left outside it.
        this.home = fs.mkdtempSync(path.join(os.tmpdir(), 'clawmeadow-chromium-'));
        this.profile = path.join(this.home, 'profile');
        const tmp = path.join(this.home, 'tmp');
        fs.mkdirSync(this.profile);
        fs.mkdirSync(tmp);
        const args = [
            '--headless=new',
            '--use-gl=angle',
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
            '--no-first-run',
            '--no-default-browser-check',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--disable-quic',
            '--disable-features=Translate,MediaRouter',
            '--mute-audio',
            '--remote-debugging-port=0',
            `--user-data-dir=${this.profile}`,
            ...extraArgs,
        ];
        // Chromium's sandbox refuses to run as root; as any other user it stays on.
        if (process.getuid?.() === 0) args.push('--no-sandbox');
        args.push('about:blank');
        // taskset runs the browser in its own process (exec): the group and the pid stay its.
        const [command, argv] = cores ? ['taskset', ['-c', cores, executable, ...args]] : [executable, args];
        this.proc = spawn(command, argv, {
            stdio: ['ignore', 'ignore', 'pipe'],
            detached: true,
            // Its home too: the crash reporter's database and any cache stay in the folder.
            env: { ...process.env, TMPDIR: tmp, HOME: this.home, XDG_CONFIG_HOME: path.join(this.home, 'config'), XDG_CACHE_HOME: path.join(this.home, 'cache') },
        });
        this.exited = new Promise((resolve) => {
            this.proc.once('exit', (code, signal) => resolve({ code, signal }));
            // Not started at all (no such file, not executable): there is no exit to wait for.
            this.proc.once('error', (e) => {
                this.stderr += `\n[spawn error] ${e.message}\n`;
                resolve({ error: e.message });
            });
        });
        this.proc.stderr.setEncoding('utf8');
        this.proc.stderr.on('data', (s) => {
            this.stderr += s;
            if (this.stderr.length > 200000) this.stderr = this.stderr.slice(-100000);
        });

        // The port: from the DevToolsActivePort file in the profile, or the line on stderr.
        const deadline = Date.now() + timeoutMs;
        let port = null;
        let exitInfo = null;
        this.exited.then((x) => (exitInfo = x));
        while (port === null) {
            if (exitInfo) throw new Error(`chromium exited before DevTools came up (${JSON.stringify(exitInfo)})`);
            if (Date.now() > deadline) throw new Error(`chromium: no DevTools port within ${timeoutMs} ms`);
            try {
                const [first] = fs.readFileSync(path.join(this.profile, 'DevToolsActivePort'), 'utf8').split('\n');
                if (/^\d+$/.test(first)) port = Number(first);
            } catch {
                // not written yet
            }
            const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(this.stderr);
            if (port === null && m) port = Number(m[1]);
            if (port === null) await sleep(50);
        }
        this.port = port;

        // The page target that the browser opened with about:blank.
        let target = null;
        while (!target) {
            if (Date.now() > deadline) throw new Error('chromium: no page target');
            const list = await httpJson(`http://127.0.0.1:${port}/json/list`).catch(() => []);
            target = list.find((t) => t.type === 'page' && t.webSocketDebuggerUrl);
            if (!target) await sleep(50);
        }
        this.targetId = target.id;
        await this.#connect(target.webSocketDebuggerUrl);
        await this.send('Page.enable');
        await this.send('Runtime.enable');
        await this.send('Log.enable');
        // The browser's own messages (a failed request, a refused feature) as the console
        // shows them.
        this.on('Log.entryAdded', (p) => {
            if (p.sessionId) return;
            const e = p.entry;
            this.#log(`log.${e.level}: ${e.text}${e.url ? ` (${e.url})` : ''}`);
        });
        this.on('Runtime.consoleAPICalled', (p) => {
            if (p.sessionId) return;
            const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description ?? a.type)).join(' ');
            this.#log(`console.${p.type}: ${text}`);
        });
        this.on('Runtime.exceptionThrown', (p) => {
            if (p.sessionId) return;
            const d = p.exceptionDetails;
            this.#log(`exception: ${d.exception?.description ?? d.text}`);
        });
        this.on('Inspector.targetCrashed', () => this.#log('renderer crashed'));
    }

    #log(line) {
        this.console.push(line);
        if (this.console.length > 400) this.console.splice(0, 200);
    }

    #connect(url) {
        return new Promise((resolve, reject) => {
            const ws = new WebSocketClass(url);
            this.ws = ws;
            ws.onopen = () => resolve();
            ws.onerror = (e) => reject(new Error(`DevTools WebSocket: ${e.message ?? e.error?.message ?? 'error'}`));
            ws.onclose = () => {
                for (const { reject: rej, method } of this.pending.values()) rej(new Error(`DevTools connection closed during ${method}`));
                this.pending.clear();
            };
            ws.onmessage = (ev) => {
                const msg = JSON.parse(typeof ev.data === 'string' ? ev.data : Buffer.from(ev.data).toString('utf8'));
                if (msg.id !== undefined) {
                    const p = this.pending.get(msg.id);
                    if (!p) return;
                    this.pending.delete(msg.id);
                    if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message} ${msg.error.data ?? ''}`.trim()));
                    else p.resolve(msg.result);
                } else if (msg.method) {
                    const params = msg.sessionId ? { ...msg.params, sessionId: msg.sessionId } : msg.params;
                    for (const fn of this.listeners.get(msg.method) ?? []) fn(params);
                }
            };
        });
    }

    on(method, fn) {
        if (!this.listeners.has(method)) this.listeners.set(method, new Set());
        this.listeners.get(method).add(fn);
        return () => this.listeners.get(method).delete(fn);
    }

    send(method, params = {}, timeoutMs = 15000, sessionId = undefined) {
        return new Promise((resolve, reject) => {
            if (!this.ws || this.ws.readyState !== 1) {
                reject(new Error(`${method}: DevTools connection is not open`));
                return;
            }
            const id = this.nextId++;
            const timer = setTimeout(() => {
                this.pending.delete(id);
                reject(new Error(`${method}: no answer within ${timeoutMs} ms`));
            }, timeoutMs);
            this.pending.set(id, {
                method,
                resolve: (r) => (clearTimeout(timer), resolve(r)),
                reject: (e) => (clearTimeout(timer), reject(e)),
            });
            this.ws.send(JSON.stringify(sessionId ? { id, method, params, sessionId } : { id, method, params }));
        });
    }

    // Navigates and waits for the load event of the new document.
    async navigate(url, timeoutMs = 20000) {
        let off;
        const loaded = new Promise((resolve) => (off = this.on('Page.loadEventFired', resolve)));
        try {
            const r = await this.send('Page.navigate', { url });
            if (r.errorText) throw new Error(`navigate ${url}: ${r.errorText}`);
            await withTimeout(loaded, timeoutMs, `navigate ${url}: no load event`);
        } finally {
            off();
        }
    }

    // A reload past every cache (the service worker too) by default; { ignoreCache: false }
    // as a player's reload, which the service worker answers.
    async reload({ timeoutMs = 20000, ignoreCache = true } = {}) {
        let off;
        const loaded = new Promise((resolve) => (off = this.on('Page.loadEventFired', resolve)));
        try {
            await this.send('Page.reload', { ignoreCache });
            await withTimeout(loaded, timeoutMs, 'reload: no load event');
        } finally {
            off();
        }
    }

    // Evaluates an expression in the page (promises awaited) and returns its value; in
    // another tab when given that tab's session (see openTab). Not as a user's gesture: what
    // a page may do only after one (start its sound) must wait for a real tap or key.
    async evaluate(expression, timeoutMs = 30000, sessionId = undefined) {
        const r = await this.send(
            'Runtime.evaluate',
            { expression, returnByValue: true, awaitPromise: true, userGesture: false },
            timeoutMs,
            sessionId,
        );
        if (r.exceptionDetails) {
            throw new Error(`evaluate: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
        }
        return r.result.value;
    }

    // Polls an expression until it is truthy (in another tab with its sessionId); returns its
    // value. Fails with `what` and the last value seen after timeoutMs.
    async waitFor(expression, { timeoutMs = 30000, intervalMs = 100, what = expression, sessionId = undefined } = {}) {
        const deadline = Date.now() + timeoutMs;
        let last;
        for (;;) {
            try {
                last = await this.evaluate(expression, 30000, sessionId);
                if (last) return last;
            } catch (e) {
                last = `error: ${e.message}`;
            }
            if (Date.now() > deadline) {
                throw new Error(`timed out after ${timeoutMs} ms waiting for ${what} (last value: ${JSON.stringify(last)})`);
            }
            await sleep(intervalMs);
        }
    }

    // A second tab, opened in the background (its page is hidden) or not; returns its target
    // and the session to drive it with (evaluate(..., sessionId)).
    async openTab(url, { background = true } = {}) {
        const { targetId } = await this.send('Target.createTarget', { url, background });
        const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
        return { targetId, sessionId };
    }

    async screenshot(file) {
        const r = await this.send('Page.captureScreenshot', { format: 'png' }, 30000);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, Buffer.from(r.data, 'base64'));
        return file;
    }

    // Viewport in CSS pixels; mobile turns on the phone's viewport handling (meta viewport,
    // no scroll bars) and touch events stand in for the mouse.
    async setViewport({ width, height, deviceScaleFactor = 1, mobile = false, touch = true }) {
        const landscape = width > height;
        await this.send('Emulation.setDeviceMetricsOverride', {
            width,
            height,
            deviceScaleFactor,
            mobile,
            screenWidth: width,
            screenHeight: height,
            screenOrientation: landscape ? { type: 'landscapePrimary', angle: 90 } : { type: 'portraitPrimary', angle: 0 },
        });
        await this.send('Emulation.setTouchEmulationEnabled', { enabled: touch, maxTouchPoints: touch ? 5 : 1 });
        await this.send('Emulation.setEmitTouchEventsForMouse', { enabled: touch, configuration: mobile ? 'mobile' : 'desktop' });
    }

    // One finger: points are CSS pixels of the viewport.
    touchStart(x, y, id = 0) {
        return this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id, radiusX: 8, radiusY: 8, force: 1 }] });
    }
    touchMove(x, y, id = 0) {
        return this.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id, radiusX: 8, radiusY: 8, force: 1 }] });
    }
    touchEnd() {
        return this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }

    // A tap: the game reads input once a frame, so the finger stays down long enough for the
    // press to be seen in a frame of its own before the release.
    async tap(x, y, holdMs = 150) {
        await this.touchStart(x, y);
        await sleep(holdMs);
        await this.touchEnd();
    }

    // The browser's own last words, without the noise of a machine with no session bus.
    stderrTail(lines = 40) {
        return this.stderr
            .split('\n')
            .filter((l) => l && !/dbus\/|unexpected operator/.test(l))
            .slice(-lines)
            .join('\n');
    }

    consoleTail(lines = 40) {
        return this.console.slice(-lines).join('\n');
    }

    // Ends the browser (its whole process group) and removes the profile folder. Safe to call
    // more than once and from a signal handler.
    async close() {
        if (this.closed) return;
        this.closed = true;
        live.delete(this);
        const running = () => this.proc && this.proc.exitCode === null && this.proc.signalCode === null && this.proc.pid;
        // Politely first: the browser shuts down its helpers and the profile in a few hundred ms.
        if (running() && this.ws?.readyState === 1) {
            await this.send('Browser.close', {}, 2000).catch(() => {});
            await settlesWithin(this.exited, 3000);
        }
        try {
            this.ws?.close();
        } catch {
            // already gone
        }
        if (running()) {
            const group = -this.proc.pid;
            try {
                process.kill(group, 'SIGTERM');
            } catch {
                // already gone
            }
            const ended = await settlesWithin(this.exited, 3000);
            if (!ended) {
                try {
                    process.kill(group, 'SIGKILL');
                } catch {
                    // already gone
                }
                await settlesWithin(this.exited, 2000);
            }
        }
        // Helpers of the browser may outlive the main process for a moment: end the group and
        // give it a moment to be gone before its folder is removed.
        if (this.proc?.pid) {
            try {
                process.kill(-this.proc.pid, 'SIGKILL');
                for (let i = 0; i < 30 && groupAlive(this.proc.pid); ++i) await sleep(100);
            } catch {
                // nothing left
            }
        }
        if (this.home) {
            let error = null;
            for (let i = 0; i < 20; ++i) {
                try {
                    fs.rmSync(this.home, { recursive: true, force: true });
                    error = null;
                    break;
                } catch (e) {
                    error = e;
                    await sleep(150);
                }
            }
            if (error) console.error(`web-smoke: could not remove ${this.home}: ${error.message}`);
        }
    }
}

// Whether any process of the group is still there (zombies left to init count as gone).
function groupAlive(pgid) {
    try {
        process.kill(-pgid, 0);
    } catch {
        return false;
    }
    try {
        const stats = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d));
        return stats.some((pid) => {
            try {
                const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
                const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
                return Number(fields[2]) === pgid && fields[0] !== 'Z';
            } catch {
                return false;
            }
        });
    } catch {
        return true;
    }
}

// Synchronous last resort for a signal or process exit: ends every browser this process
// started (also one still starting up) and removes their folders.
export function closeAllNow() {
    for (const b of live) closeNow(b);
    live.clear();
}

function closeNow(browser) {
    const pause = (ms) => Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
    if (browser.proc?.pid) {
        try {
            process.kill(-browser.proc.pid, 'SIGKILL');
            for (let i = 0; i < 30 && groupAlive(browser.proc.pid); ++i) pause(100);
        } catch {
            // nothing left
        }
    }
    if (browser.home) {
        for (let i = 0; i < 10; ++i) {
            try {
                fs.rmSync(browser.home, { recursive: true, force: true });
                return;
            } catch {
                pause(100);
            }
        }
        console.error(`web-smoke: could not remove ${browser.home}`);
    }
}

function httpJson(url) {
    return new Promise((resolve, reject) => {
        http.get(url, (res) => {
            let body = '';
            res.setEncoding('utf8');
            res.on('data', (s) => (body += s));
            res.on('end', () => {
                try {
                    resolve(JSON.parse(body));
                } catch (e) {
                    reject(e);
                }
            });
        }).on('error', reject);
    });
}

export function withTimeout(promise, ms, message) {
    let timer;
    return Promise.race([
        promise,
        new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(message)), ms))),
    ]).finally(() => clearTimeout(timer));
}

export function gzipSize(file) {
    return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
}
