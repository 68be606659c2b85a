#!/usr/bin/env python3
"""The other end of tools/webcheck: serves the check's page over http and a hostile web
server over https (self-signed, both on 127.0.0.1), then judges the report the page posts.

  server.py FOLDER CERT KEY PORTFILE   writes "PLAIN SECURE" into PORTFILE once listening;
                                       exits 0 when every expectation held, 1 otherwise.
"""
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time

EXPECTED = {
    "drip": ["connection error", "timed out after 4000 ms"],
    "text": ["success code=200 bytes=5"],
    "big-length": ["data processing error", "reply larger than 1048576 bytes, cut off"],
    "big-chunked": ["data processing error", "reply larger than 1048576 bytes, cut off"],
    "not-found": ["protocol error code=404 bytes=4", "HTTP 404"],
    "redirect-https": ["success code=200 bytes=5"],
    "redirect-http": ["connection error", "redirected to an address that is not https"],
    "stall": ["connection error", "connection timed out after 1500 ms"],
    "image": ["success", "width=1"],
    "not-an-image": ["data processing error", "not an image"],
    "nobody-there": ["connection error", "no answer"],
    "plain-http": ["connection error", "not an https address"],
    "pending": ["0"],
    "frame loaded": ["1 frames=1"],
    "frame unplaced": ["allow-popups allow-popups-to-escape-sandbox|none|"],
    "frame shown": ["allow-popups allow-popups-to-escape-sandbox|block|155px|475px|320px|50px|scale(0.5, 0.5)|true|unreachable"],
    "frame script ran": ["no"],
    "frame hidden": ["|none|"],
    "frames after delete": ["0"],
}

folder, cert, key, portfile = sys.argv[1:5]
plain_port = 0


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Access-Control-Allow-Origin", "*")
        super().end_headers()

    def reply(self, code, body, kind="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path = self.path
        try:
            if path == "/text":
                return self.reply(200, b"hello")
            if path == "/image":
                return self.reply(200, b"IMG....", "image/png")
            if path == "/404":
                return self.reply(404, b"nope")
            if path == "/big-length":
                return self.reply(200, b"x" * (2 << 20))
            if path == "/redirect-https":
                return self.redirect("/text")
            if path == "/redirect-http":
                return self.redirect("http://127.0.0.1:%d/text" % plain_port)
            if path == "/big-chunked":  # no length, more than the cap, arriving over a second
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for _ in range(64):
                    chunk = b"y" * 65536
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                    self.wfile.flush()
                    time.sleep(0.05)
                self.wfile.write(b"0\r\n\r\n")
                return
            if path == "/stall":  # never answers
                time.sleep(10)
                return
            if path == "/drip":  # answers at once, then a byte every tenth of a second
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("X-Content-Type-Options", "nosniff")
                self.send_header("Content-Length", "1000")
                self.end_headers()
                for _ in range(1000):
                    self.wfile.write(b"d")
                    self.wfile.flush()
                    time.sleep(0.1)
                return
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            return  # the browser cut the reply off, as it should
        return super().do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        text = self.rfile.read(length).decode()
        self.reply(200, b"ok")
        results = {}
        for line in text.splitlines():
            name, _, value = line.partition(": ")
            results[name] = value
        failed = 0
        for name, wanted in EXPECTED.items():
            value = results.get(name)
            ok = value is not None and all(w in value for w in wanted)
            failed += 0 if ok else 1
            print("%s %-20s %s" % ("ok  " if ok else "FAIL", name, value if value is not None else "(missing)"))
            if not ok:
                print("     wanted: %s" % " ... ".join(wanted))
        sys.stdout.flush()
        os._exit(1 if failed else 0)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


plain = Server(("127.0.0.1", 0), Handler)
plain_port = plain.server_address[1]
secure = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
secure.socket = context.wrap_socket(secure.socket, server_side=True)
threading.Thread(target=plain.serve_forever, daemon=True).start()
threading.Thread(target=secure.serve_forever, daemon=True).start()
with open(portfile + ".tmp", "w") as f:
    f.write("%d %d\n" % (plain_port, secure.server_address[1]))
os.rename(portfile + ".tmp", portfile)
time.sleep(90)
print("FAIL no report from the page within 90 s")
os._exit(1)
