#!/usr/bin/env python3
"""One engine of the network benchmark: HTTPS (TLS 1.3 only) with keep-alive on port 443 of its namespace.

Serves the search benchmark's result page for any path, its style sheet and script, and answers the page's
"/loaded?" report with 204. Every answer says no-store, so each search asks for the same as the first.
Logs, one line each, every new connection and every request with CLOCK_MONOTONIC nanoseconds (the clock
the programs print theirs on):  NS conn ID PEER  /  NS req ID PATH  /  NS close ID (closed by either side).  An idle connection is closed after
--idle seconds, as an engine's server does; every request line and header is size-capped by the library.
"""
import argparse
import http.server
import itertools
import socket
import ssl
import sys
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--pages", required=True)
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--log", required=True)
parser.add_argument("--idle", type=float, default=120)
parser.add_argument("--address", default="0.0.0.0")
parser.add_argument("--port", type=int, default=443)
options = parser.parse_args()

with open(options.pages + "/page.html", "rb") as f:
    PAGE = f.read()
with open(options.pages + "/style.css", "rb") as f:
    STYLE = f.read()
with open(options.pages + "/app.js", "rb") as f:
    SCRIPT = f.read()

log_lock = threading.Lock()
log_file = open(options.log, "a", buffering=1)
ids = itertools.count(1)


def log(*fields):
    with log_lock:
        log_file.write(" ".join([str(time.monotonic_ns())] + [str(f) for f in fields]) + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = options.idle
    # As an engine's server: no wait for the client's ACK before a small write goes out.
    disable_nagle_algorithm = True

    def setup(self):
        super().setup()
        self.conn_id = next(ids)
        log("conn", self.conn_id, "%s:%d" % self.client_address[:2])

    def finish(self):
        log("close", self.conn_id)
        super().finish()

    def do_GET(self):
        log("req", self.conn_id, self.path[:200])
        path = self.path.split("?", 1)[0]
        if self.path.startswith("/loaded?"):
            self.answer(204, b"", None)
        elif path == "/style.css":
            self.answer(200, STYLE, "text/css")
        elif path == "/app.js":
            self.answer(200, SCRIPT, "text/javascript")
        elif path == "/favicon.ico":
            self.answer(404, b"", None)
        else:
            title = path.encode("ascii", "replace")[:100]
            self.answer(200, PAGE.replace(b"/@PATH@", title), "text/html; charset=utf-8")

    def answer(self, status, body, kind):
        # The head and the body in one write, as one answer leaves a server.
        head = "HTTP/1.1 %d %s\r\nContent-Length: %d\r\nCache-Control: no-store\r\n" % (
            status, self.responses[status][0], len(body))
        if kind:
            head += "Content-Type: %s\r\n" % kind
        self.wfile.write(head.encode("ascii") + b"\r\n" + body)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64

    def get_request(self):
        sock, peer = self.socket.accept()
        # The handshake runs in the connection's own thread, so one slow client holds no other back.
        return context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), peer

    def handle_error(self, request, client_address):
        pass


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.minimum_version = ssl.TLSVersion.TLSv1_3
context.load_cert_chain(options.cert, options.key)
server = Server((options.address, options.port), Handler)
log("listening", options.port)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
