#!/usr/bin/env python3
"""The publisher's funnel report from the game's analytics events.

    python3 tools/funnel/funnel.py FILE.. [--out DIR]

Reads JSON lines of events (the local collector's file, the game's queued batch
files, or an older analytics.jsonl) and writes DIR/index.html with four charts
drawn by matplotlib beside it: players reaching each level, win and loss rates per
level, apps used, and ads shown per session. Every input line is untrusted: a line
that is not an event is counted and skipped, never fatal.
"""
import argparse
import collections
import html
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

MAX_LINE = 64 * 1024
MAX_LEVEL = 100000


def number(v, default=0):
    if isinstance(v, bool):
        return default
    if isinstance(v, (int, float)) and v == v and abs(v) < 1e15:
        return v
    return default


def text(v, default=""):
    return v if isinstance(v, str) and len(v) <= 200 else default


class Funnel:
    def __init__(self):
        self.events = 0
        self.skipped = 0
        self.players_max_level = {}  # player -> highest level started
        self.sessions = set()
        self.wins = collections.Counter()
        self.losses = collections.Counter()
        self.apps = collections.Counter()
        self.ads_per_session = collections.Counter()
        self.ad_formats = collections.Counter()
        self.runs = 0
        self.seen = set()  # (session, seq): one event read twice counts once

    def add(self, e):
        name = text(e.get("event"))
        if not name:
            self.skipped += 1
            return
        session = text(e.get("session"), "unknown")
        seq = number(e.get("seq"), None)
        if seq is not None and session != "unknown":
            key = (session, seq)
            if key in self.seen:
                return
            self.seen.add(key)
        self.events += 1
        self.sessions.add(session)
        player = text(e.get("player")) or session
        params = e.get("params") if isinstance(e.get("params"), dict) else {}
        level = int(number(e.get("level"), 0))
        if name == "tr_game_started":
            level = int(number(params.get("level"), level))
            if 0 < level <= MAX_LEVEL:
                self.players_max_level[player] = max(level, self.players_max_level.get(player, 0))
                self.runs += 1
        elif name == "tr_game_finished":
            if 0 < level <= MAX_LEVEL:
                won = params.get("level_complete")
                (self.wins if won is True else self.losses)[level] += 1
        elif name == "app_used":
            app = text(params.get("app"))
            if app:
                self.apps[app] += 1
        elif name == "ad_displayed":
            self.ads_per_session[session] += 1
            self.ad_formats[text(params.get("format"), "?")] += 1

    def read(self, path):
        with open(path, "rb") as f:
            for raw in f:
                if len(raw) > MAX_LINE:
                    self.skipped += 1
                    continue
                try:
                    e = json.loads(raw)
                except ValueError:
                    self.skipped += 1
                    continue
                if isinstance(e, dict):
                    self.add(e)
                else:
                    self.skipped += 1


MAX_BARS = 60


def buckets(levels):
    """Levels drawn one bar each, or, past MAX_BARS of them, in MAX_BARS ranges of equal width."""
    if not levels:
        return []
    top = max(levels)
    if top <= MAX_BARS:
        return [(lv, lv) for lv in range(1, top + 1)]
    width = -(-top // MAX_BARS)
    return [(lo, min(top, lo + width - 1)) for lo in range(1, top + 1, width)]


def label(lo, hi):
    return str(lo) if lo == hi else f"{lo}-{hi}"


def chart(path, draw, width=8, height=4):
    fig, ax = plt.subplots(figsize=(width, height), dpi=110)
    draw(ax)
    fig.tight_layout()
    fig.savefig(path)
    plt.close(fig)


def report(f, out, sources):
    os.makedirs(out, exist_ok=True)
    top = max(f.players_max_level.values(), default=0)
    levels = list(range(1, top + 1))
    reaching = [sum(1 for m in f.players_max_level.values() if m >= lv) for lv in levels]

    spans = buckets(levels)

    def players(ax):
        # players reaching the first level of each range
        xs = list(range(len(spans)))
        ax.bar(xs, [reaching[lo - 1] for lo, _ in spans], color="#3A86FF")
        ticks = xs[:: max(1, len(xs) // 12)]
        ax.set_xticks(ticks, [label(*spans[i]) for i in ticks], rotation=30 if len(spans) > 20 else 0)
        ax.set_xlabel("level")
        ax.set_ylabel("players reaching it")
        ax.set_title("Players reaching each level")

    finished = sorted(set(f.wins) | set(f.losses))
    ranges = buckets(finished)
    won = [sum(f.wins[lv] for lv in range(lo, hi + 1)) for lo, hi in ranges]
    lost = [sum(f.losses[lv] for lv in range(lo, hi + 1)) for lo, hi in ranges]
    rates = [w / max(1, w + x) for w, x in zip(won, lost)]

    def outcomes(ax):
        xs = list(range(len(ranges)))
        ax.bar(xs, rates, color="#2DC653", label="won")
        ax.bar(xs, [(1 - r) if w + x else 0 for r, w, x in zip(rates, won, lost)], bottom=rates, color="#E63946",
               label="lost")
        ticks = xs[:: max(1, len(xs) // 12)]
        ax.set_xticks(ticks, [label(*ranges[i]) for i in ticks], rotation=30 if len(ranges) > 20 else 0)
        ax.set_ylim(0, 1)
        ax.set_xlabel("level")
        ax.set_ylabel("share of finished runs")
        ax.set_title("Win and loss rate per level")
        ax.legend(loc="lower right")

    apps = f.apps.most_common()

    def used(ax):
        names = [a for a, _ in apps][::-1]
        ax.barh(names, [n for _, n in apps][::-1], color="#8E5CF6")
        ax.set_xlabel("taps")
        ax.set_title("Apps used")

    per_session = [f.ads_per_session[s] for s in sorted(f.sessions)]

    def ads(ax):
        most = max(per_session, default=0)
        ax.hist(per_session, bins=range(0, most + 2), align="left", color="#FFB703", rwidth=0.85)
        ax.set_xlabel("ads shown in the session")
        ax.set_ylabel("sessions")
        ax.set_title("Ads shown per session")

    charts = [("players.png", players), ("outcomes.png", outcomes), ("apps.png", used), ("ads.png", ads)]
    for name, draw in charts:
        chart(os.path.join(out, name), draw, height=max(4, len(apps) * 0.3) if name == "apps.png" else 4)

    rows = "".join(
        f"<tr><td>{label(lo, hi)}</td><td>{reaching[lo - 1] if lo <= top else 0}</td>"
        f"<td>{sum(f.wins[lv] for lv in range(lo, hi + 1))}</td><td>{sum(f.losses[lv] for lv in range(lo, hi + 1))}</td></tr>"
        for lo, hi in buckets(sorted(set(levels) | set(finished))))
    page = f"""<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>phonerun funnel</title>
<style>body{{font-family:sans-serif;max-width:960px;margin:2em auto;color:#26324A}}
img{{max-width:100%}}td,th{{padding:2px 10px;text-align:right}}</style></head><body>
<h1>phonerun funnel</h1>
<p>{f.events} events from {len(f.players_max_level)} players in {len(f.sessions)} sessions, {f.runs} runs started;
{f.skipped} lines skipped. Ads shown: {sum(f.ad_formats.values())}
({", ".join(f"{html.escape(k)} {v}" for k, v in sorted(f.ad_formats.items())) or "none"}).</p>
<p>Read: {", ".join(html.escape(os.path.basename(s)) for s in sources)}</p>
<img src="players.png" alt="players reaching each level">
<img src="outcomes.png" alt="win and loss rate per level">
<img src="apps.png" alt="apps used">
<img src="ads.png" alt="ads shown per session">
<table><tr><th>level</th><th>players reaching</th><th>won</th><th>lost</th></tr>{rows}</table>
</body></html>
"""
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as h:
        h.write(page)
    return os.path.join(out, "index.html")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("files", nargs="+")
    p.add_argument("--out", default="funnel")
    args = p.parse_args()
    f = Funnel()
    for path in args.files:
        try:
            f.read(path)
        except OSError as e:
            print(f"funnel: cannot read {path}: {e.strerror}", file=sys.stderr)
            return 1
    page = report(f, args.out, args.files)
    print(f"funnel: {f.events} events, {len(f.players_max_level)} players, {f.runs} runs -> {page}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
