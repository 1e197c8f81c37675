#!/usr/bin/env python3
"""Draws the balance report of `phonerun-tool balance`: reads DIR/balance.csv and writes
DIR/winrate.png, DIR/time.png, DIR/losses.png and DIR/balance.html.
Usage: plot.py balance.csv OUT_DIR (matplotlib, Debian's python3-matplotlib)."""
import csv
import html
import os
import sys

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PLAYERS = ("novice", "casual", "expert")
COLOURS = {"novice": "#e4572e", "casual": "#f3a712", "expert": "#29335c"}
BIN = 25.0  # metres of road in one cell of the loss strip


def read(path):
    rows = []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            try:
                r["level"] = int(r["level"])
                r["runs"] = int(r["runs"])
                r["wins"] = int(r["wins"])
                for k in ("win_rate", "median_s", "p10_s", "p90_s"):
                    r[k] = float(r[k])
                r["loss_z"] = [float(z) for z in r["loss_z"].split()]
            except (KeyError, ValueError) as e:
                sys.exit("plot.py: %s: a bad row (%s): %r" % (path, e, r))
            rows.append(r)
    if not rows:
        sys.exit("plot.py: %s has no rows" % path)
    return rows


def by_player(rows, player):
    return sorted((r for r in rows if r["player"] == player), key=lambda r: r["level"])


def per_level_chart(fig, ax, levels, ylabel, title, legend_at, path):
    """Labels a chart with one point per level and writes it to path."""
    ax.set_xticks(levels)
    ax.set_xlabel("level")
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.legend(loc=legend_at)
    ax.grid(alpha=0.25)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    rows = read(sys.argv[1])
    out = sys.argv[2]
    levels = sorted({r["level"] for r in rows})

    fig, ax = plt.subplots(figsize=(11, 4.2))
    for p in PLAYERS:
        rs = by_player(rows, p)
        ax.plot([r["level"] for r in rs], [100 * r["win_rate"] for r in rs], "o-", color=COLOURS[p], label=p, ms=4)
    ax.axhline(95, color="#999", lw=0.8, ls=":")
    ax.axhline(80, color="#bbb", lw=0.8, ls=":")
    ax.set_ylim(-3, 103)
    per_level_chart(fig, ax, levels, "runs won (%)", "Win rate per level", "lower left",
                    os.path.join(out, "winrate.png"))

    fig, ax = plt.subplots(figsize=(11, 4.2))
    for p in PLAYERS:
        rs = [r for r in by_player(rows, p) if r["wins"]]
        xs = [r["level"] for r in rs]
        ax.plot(xs, [r["median_s"] for r in rs], "o-", color=COLOURS[p], label=p + " (median)", ms=4)
        ax.fill_between(xs, [r["p10_s"] for r in rs], [r["p90_s"] for r in rs], color=COLOURS[p], alpha=0.15)
    ax.axhspan(15, 35, color="#7fc97f", alpha=0.08)
    per_level_chart(fig, ax, levels, "seconds to the finish (won runs)",
                    "Run time per level (band: 10th to 90th percentile)", "upper left", os.path.join(out, "time.png"))

    far = max([z for r in rows for z in r["loss_z"]] + [BIN])
    bins = int(far // BIN) + 1
    fig, axes = plt.subplots(1, len(PLAYERS), figsize=(13, 0.22 * len(levels) + 1.6), sharey=True)
    for ax, p in zip(axes, PLAYERS):
        grid = [[0] * bins for _ in levels]
        for r in by_player(rows, p):
            for z in r["loss_z"]:
                grid[levels.index(r["level"])][min(bins - 1, max(0, int(z // BIN)))] += 1
        ax.imshow(grid, aspect="auto", cmap="Reds", origin="upper", interpolation="nearest",
                  extent=(0, bins * BIN, levels[-1] + 0.5, levels[0] - 0.5))
        ax.set_title(p + ": where runs are lost")
        ax.set_xlabel("metres down the road")
    axes[0].set_ylabel("level")
    axes[0].set_yticks(levels)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "losses.png"), dpi=110)
    plt.close(fig)

    cells = []
    for lv in levels:
        line = ["<td>%d</td>" % lv]
        for p in PLAYERS:
            r = next((x for x in rows if x["level"] == lv and x["player"] == p), None)
            line.append("<td>%s</td>" % ("%d/%d" % (r["wins"], r["runs"]) if r else "-"))
            line.append("<td>%s</td>" % ("%.1f s" % r["median_s"] if r and r["wins"] else "-"))
        cells.append("<tr>%s</tr>" % "".join(line))
    head = "".join("<th>%s won</th><th>%s median</th>" % (p, p) for p in PLAYERS)
    page = """<!doctype html><meta charset="utf-8"><title>Level balance</title>
<style>body{font-family:sans-serif;margin:24px;color:#222}td,th{padding:2px 10px;text-align:right}
tr:nth-child(even){background:#f4f4f8}img{max-width:100%%}</style>
<h1>Level balance</h1><p>Simulated players on every level, from %s.</p>
<img src="winrate.png" alt="win rate per level"><img src="time.png" alt="run time per level">
<img src="losses.png" alt="where runs are lost"><table><tr><th>level</th>%s</tr>%s</table>
""" % (html.escape(os.path.basename(sys.argv[1])), head, "".join(cells))
    with open(os.path.join(out, "balance.html"), "w") as f:
        f.write(page)


if __name__ == "__main__":
    main()
