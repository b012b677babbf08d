#!/usr/bin/python3
"""Bot battles for every tank at every upgrade level on a spread of map levels, in parallel processes.

Writes balance.csv (one row per tank, upgrade and level: win rate, mean battle time, kills, loot per minute,
continues used) and balance.png, a heat map of win rate with the level where each tank stops winning
marked. The seeds follow from the tank, upgrade, level and repeat: the same arguments give the same table.

usage: scripts/balance.py [--exe build/tanks] [--out build/balance] [--jobs N] [--repeats 3]
                          [--levels 0,4,8,12,16,20,24,29] [--tanks 0-11] [--upgrades 0-2]
"""
import argparse
import csv
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LEVELS_PER_BIOME = 5
GEMS = 10  # enough for two continues, as a player who kept a few would have


def span(text):
    if "-" in text:
        a, b = text.split("-")
        return list(range(int(a), int(b) + 1))
    return [int(x) for x in text.split(",") if x != ""]


def battle(exe, tmp, tank, upgrade, level, repeat):
    seed = 1 + tank * 100003 + upgrade * 10007 + level * 101 + repeat
    profile = os.path.join(tmp, f"t{tank}u{upgrade}l{level}r{repeat}.db")
    keys = {"activeTank": tank, str(tank): upgrade, "choosenLevel": level, "progressLevel": level,
            "biom": min(level // LEVELS_PER_BIOME, 5), "gems": GEMS, "coins": 0, "parts": 0}
    for k, v in keys.items():
        subprocess.run([exe, "profile", "set", k, str(v), "--profile", profile], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = profile + ".json"
    run = subprocess.run([exe, "--headless", "--bot", "--no-spend", "--battles", "1", "--scene", "Battle",
                          "--seconds", "1800", "--seed", str(seed), "--profile", profile, "--report", report],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=600)
    if run.returncode != 0:
        raise RuntimeError(f"tank {tank} upgrade {upgrade} level {level}: exit {run.returncode}: {run.stderr[-300:]}")
    r = json.load(open(report))
    game = [b for b in r.get("battles", []) if b.get("result") != "running"]
    bot = r.get("bot", {}).get("battles", [])
    if not game:  # ran out of time: counts as lost, at the whole time
        return {"won": 0, "time": r.get("time", 0), "kills": 0, "loot": 0, "continues": 0}
    b = game[0]
    return {"won": 1 if b["result"] == "won" else 0, "time": b["time"], "kills": b["kills"],
            "loot": b["coins"] + b["gems"] + b["parts"], "continues": bot[0]["gemContinues"] if bot else 0}


def chart(rows, levels, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Rectangle

    labels = sorted({(r["tank"], r["upgrade"]) for r in rows})
    rate = {(r["tank"], r["upgrade"], r["level"]): r["win_rate"] for r in rows}
    grid = [[rate.get((t, u, lv), float("nan")) for lv in levels] for t, u in labels]
    fig, ax = plt.subplots(figsize=(1.1 * len(levels) + 3, 0.32 * len(labels) + 1.8))
    im = ax.imshow(grid, cmap="RdYlGn", vmin=0, vmax=1, aspect="auto")
    ax.set_xticks(range(len(levels)), [str(lv) for lv in levels])
    ax.set_yticks(range(len(labels)), [f"tank {t} +{u}" for t, u in labels])
    ax.set_xlabel("map level")
    ax.set_title("Bot win rate; boxed: the first level where the tank wins less than half")
    for i, row in enumerate(grid):
        for j, v in enumerate(row):
            if v == v:
                ax.text(j, i, f"{v:.0%}", ha="center", va="center", fontsize=7,
                        color="black" if 0.25 < v < 0.85 else "white")
        stop = next((j for j, v in enumerate(row) if v == v and v < 0.5), None)
        if stop is not None:
            ax.add_patch(Rectangle((stop - 0.5, i - 0.5), 1, 1, fill=False, edgecolor="black", linewidth=2))
    fig.colorbar(im, ax=ax, label="win rate", fraction=0.04)
    fig.tight_layout()
    fig.savefig(path, dpi=110, metadata={"Software": None})  # no version stamp: the same table, the same file
    plt.close(fig)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default="build/tanks")
    ap.add_argument("--out", default="build/balance")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--repeats", type=int, default=3)
    ap.add_argument("--levels", default="0,4,8,12,16,20,24,29")
    ap.add_argument("--tanks", default="0-11")
    ap.add_argument("--upgrades", default="0-2")
    a = ap.parse_args()
    levels, tanks, upgrades = span(a.levels), span(a.tanks), span(a.upgrades)
    if not os.access(a.exe, os.X_OK):
        sys.exit(f"balance: {a.exe} is not an executable (make build, or --exe)")
    os.makedirs(a.out, exist_ok=True)
    cells = [(t, u, lv) for t in tanks for u in upgrades for lv in levels]
    print(f"balance: {len(cells) * a.repeats} battles, {a.jobs} at a time", flush=True)
    with tempfile.TemporaryDirectory() as tmp, ThreadPoolExecutor(a.jobs) as pool:
        env_home = os.path.join(tmp, "home")
        os.makedirs(env_home)
        os.environ.update(HOME=env_home, XDG_DATA_HOME=os.path.join(tmp, "data"))  # never the player's profile
        futures = {(t, u, lv, k): pool.submit(battle, a.exe, tmp, t, u, lv, k)
                   for t, u, lv in cells for k in range(a.repeats)}
        results = {key: f.result() for key, f in futures.items()}
    rows = []
    for t, u, lv in cells:
        runs = [results[(t, u, lv, k)] for k in range(a.repeats)]
        minutes = sum(r["time"] for r in runs) / 60
        rows.append({"tank": t, "upgrade": u, "level": lv, "battles": len(runs),
                     "win_rate": round(sum(r["won"] for r in runs) / len(runs), 4),
                     "mean_battle_s": round(sum(r["time"] for r in runs) / len(runs), 2),
                     "mean_kills": round(sum(r["kills"] for r in runs) / len(runs), 2),
                     "loot_per_min": round(sum(r["loot"] for r in runs) / minutes, 2) if minutes > 0 else 0,
                     "continues": sum(r["continues"] for r in runs)})
    table = os.path.join(a.out, "balance.csv")
    with open(table, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(rows[0]))
        w.writeheader()
        w.writerows(rows)
    png = os.path.join(a.out, "balance.png")
    chart(rows, levels, png)
    print(f"balance: wrote {table} and {png}")


if __name__ == "__main__":
    main()
