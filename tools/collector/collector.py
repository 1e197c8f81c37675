#!/usr/bin/env python3
"""The local analytics collector for development and tests.

It listens on the loopback interface only and accepts the game's batches:

    POST /v1/batches   {"schema": 1, "batch": "<id>", "events": [{...}, ...]}

Each new batch's events are appended to --out as JSON lines, one event a line with
the batch id added as "batch", written and synced to disk before the answer, so an
answered batch is never lost. A batch id already stored (a retry whose answer was
lost, or one sent again after the game was killed) is answered 200 and not stored
again; the ids stored are read back from --out at start, so this holds across a
restart of the collector.

For each stored batch one line "stored <id> <events>" goes to stdout, and
"ready <port>" once it listens, so a test can wait on them.

    python3 tools/collector/collector.py --port 8787 --out events.jsonl
"""
import argparse
import http.server
import json
import os
import re
import sys
import threading

MAX_BODY = 2 << 20
BATCH_ID = re.compile(r"^[A-Za-z0-9-]{1,80}$")


class Store:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.seen = set()
        if os.path.exists(path):
            with open(path, "rb") as f:
                for raw in f:
                    try:
                        batch = json.loads(raw).get("batch")
                    except (ValueError, AttributeError):
                        continue  # a line cut by a kill of the collector itself
                    if isinstance(batch, str):
                        self.seen.add(batch)

    def add(self, batch, events):
        """True when stored now, False when the batch was already there."""
        with self.lock:
            if batch in self.seen:
                return False
            text = "".join(json.dumps(dict(e, batch=batch), separators=(",", ":")) + "\n" for e in events)
            fd = os.open(self.path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
            try:
                os.write(fd, text.encode("utf-8"))
                os.fsync(fd)
            finally:
                os.close(fd)
            self.seen.add(batch)
            return True


class Handler(http.server.BaseHTTPRequestHandler):
    store = None

    def log_message(self, fmt, *args):  # quiet: the stored lines are the output
        pass

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        # The web build posts from its page's origin (another port of this machine);
        # without this the browser hides the answer and the page retries for ever.
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        if self.path != "/v1/batches":
            return self.answer(404, {"error": "unknown path"})
        try:
            length = int(self.headers.get("Content-Length", "0"))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            return self.answer(413, {"error": "body too large"})
        try:
            body = json.loads(self.rfile.read(length))
        except ValueError:
            return self.answer(400, {"error": "not JSON"})
        if not isinstance(body, dict) or body.get("schema") != 1:
            return self.answer(400, {"error": "not a schema 1 batch"})
        batch, events = body.get("batch"), body.get("events")
        if not isinstance(batch, str) or not BATCH_ID.match(batch):
            return self.answer(400, {"error": "bad batch id"})
        if not isinstance(events, list) or not all(isinstance(e, dict) for e in events):
            return self.answer(400, {"error": "events must be objects"})
        if self.store.add(batch, events):
            print("stored", batch, len(events), flush=True)
            return self.answer(200, {"stored": len(events)})
        print("duplicate", batch, flush=True)
        return self.answer(200, {"duplicate": True})


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--port", type=int, default=8787, help="0: any free port (printed on the ready line)")
    p.add_argument("--out", required=True, help="the JSON-lines file the events are appended to")
    args = p.parse_args()
    Handler.store = Store(args.out)
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("ready", server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
