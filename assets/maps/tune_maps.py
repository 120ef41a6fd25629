#!/usr/bin/env python3
"""Writes the twenty map files from the design table below and the balancing runs.

The table holds every line of a map but the target score (line 27). The balancing tool
(tools/balance) plays the real boards of every map with scripted players over many seeds;
from its runs each map gets the target that reaching 100 % needs good play for: the score
that a quarter of the good player's completed levels pass (TARGET_QUANTILE). The tool then
writes BALANCE.md beside the maps from the same runs and checks the progression.

    python3 tune_maps.py [--tool PATH] [--runs FILE] [--seeds N] [--jobs N]
    python3 tune_maps.py --check      # the files hold the table (no runs)
    python3 tune_maps.py --write      # the files from the table, keeping their targets (no runs)

`make balance` builds the tool and runs the first form. The runs play the maps as the table
has them, so the targets they give are those of the table; a map's target does not change
how its board plays.
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The good player's best quarter of completed levels passes the target; its median comes close
# and a first-time player's stays below.
TARGET_QUANTILE = 0.75

def toward(azimuth, elevation, shadow):
    """Light direction (map lines 18-20) towards a light at the azimuth (degrees, 0 to the
    right of the board, 90 up it) and the elevation (degrees over the sand). The board light
    shades by the direction alone; its length sets the enemies' shadows, 20 / z units long."""
    z = 20.0 / shadow
    flat = z / math.tan(math.radians(elevation))
    a = math.radians(azimuth)
    return tuple(round(v, 3) + 0.0 for v in (flat * math.cos(a), flat * math.sin(a), z))


# Lighting moods: light direction; light colour; ambient colour. The ambient pass tints the
# sand itself, so shadows stay in the sand's orange and its blue is tiny: ambient sets how
# dark and how warm the shadows are. The board light washes out part of the sand's colour,
# so its colour sets the hue of the lit ground; low suns and blue light need large values,
# which the light shader rolls off before they clip. Night maps keep the lit ground dim but
# clearly above the black squares and leave the rest to the cannons' lamps and the flashes.
MOODS = {
    "dawn":       (toward(160, 20, 50), (4.42, 4.14, 4.15), (0.36, 0.34, 0.75)),
    "morning":    (toward(135, 35, 30), (2.07, 2.56, 2.66), (0.54, 0.60, 0.75)),
    "noon":       (toward(80, 62, 10), (0.94, 1.14, 1.20), (0.75, 0.72, 0.75)),
    "haze":       (toward(60, 50, 16), (0.87, 1.93, 3.47), (0.64, 0.75, 0.75)),
    "afternoon":  (toward(30, 35, 28), (2.44, 1.69, 1.71), (0.52, 0.36, 0.50)),
    "dusk":       (toward(10, 16, 55), (4.17, 3.64, 7.02), (0.24, 0.24, 0.75)),
    "storm":      (toward(70, 45, 20), (0.72, 1.17, 1.72), (0.60, 0.68, 0.75)),
    "moon":       (toward(120, 40, 30), (0.68, 1.37, 2.93), (0.14, 0.18, 0.58)),
    "ember":      (toward(-80, 25, 35), (2.49, 1.23, 0.61), (0.18, 0.10, 0.17)),
    "alien":      (toward(-135, 30, 35), (0.61, 2.72, 2.68), (0.12, 0.16, 0.33)),
    "violet":     (toward(-30, 30, 35), (1.74, 1.29, 4.80), (0.22, 0.16, 0.58)),
    "frost":      (toward(110, 55, 14), (1.18, 2.14, 4.36), (0.44, 0.68, 0.75)),
    "eclipse":    (toward(45, 15, 50), (2.56, 2.49, 4.09), (0.08, 0.08, 0.25)),
    "iron":       (toward(-10, 22, 45), (1.45, 2.60, 4.85), (0.20, 0.26, 0.48)),
    "deep night": (toward(135, 45, 20), (0.38, 0.79, 1.82), (0.07, 0.09, 0.30)),
    "ash":        (toward(-100, 45, 20), (1.01, 1.72, 2.88), (0.36, 0.44, 0.75)),
    "glare":      (toward(90, 60, 10), (1.11, 2.12, 3.13), (0.75, 0.75, 0.75)),
    "starlight":  (toward(-160, 30, 35), (0.89, 1.29, 3.41), (0.09, 0.12, 0.50)),
    "blight":     (toward(20, 25, 40), (1.99, 3.56, 2.14), (0.34, 0.40, 0.42)),
    "corona":     (toward(135, 12, 60), (4.54, 1.46, 1.86), (0.10, 0.06, 0.25)),
}

# One row per map: title, speed-up, baseHp, hpInc, baseSpeed, speedInc,
# interval, intervalInc, minInterval, bigPercent, waveLength, pauseLength,
# waveCount, rival, damage, reload, range, mood, unlock points.
MAPS = [
    ("First Light",      200, 1.16, 0.0006,  0.50, 0.000005, 40, -0.0012, 2,  3, 1500, 450, 3, 0, 4.0, 28.5, 280, "dawn",         0),
    ("Morning Dunes",    300, 1.50, 0.00056, 0.50, 0.000005, 38, -0.0012, 2,  5, 1500, 450, 3, 0, 4.0, 26,   280, "morning",     50),
    ("Copper Noon",      300, 0.89, 0.00045, 0.55, 0.00001,  34, -0.0012, 2,  5, 1800, 500, 3, 0, 4.0, 28.5, 260, "noon",       110),
    ("Glass Basin",      350, 0.99, 0.00046, 0.55, 0.00001,  33, -0.0011, 2,  6, 1800, 500, 3, 0, 4.0, 28.5, 260, "haze",       170),
    ("Red Mesa",         400, 0.97, 0.00054, 0.55, 0.00001,  32, -0.001,  2,  6, 1800, 500, 4, 0, 4.0, 26,   260, "afternoon",  230),
    ("Salt Road",        450, 1.44, 0.0005,  0.57, 0.00001,  31, -0.001,  2,  7, 1800, 500, 4, 0, 4.0, 24.5, 255, "dusk",       290),
    ("Dust Storm",       500, 1.66, 0.00032, 0.58, 0.00001,  30, -0.001,  2,  8, 1800, 500, 4, 1, 4.0, 21.5, 250, "storm",      350),
    ("Moon Caravan",     500, 1.54, 0.00059, 0.60, 0.00001,  28, -0.0008, 2,  8, 2000, 600, 4, 0, 4.5, 23.5, 240, "moon",       410),
    ("Ember Wastes",     500, 1.66, 0.00045, 0.60, 0.00001,  27, -0.0008, 2,  8, 2000, 600, 4, 1, 4.5, 21,   240, "ember",      470),
    ("Green Aurora",     500, 2.66, 0.00046, 0.62, 0.00001,  26, -0.0008, 2,  8, 2000, 600, 5, 0, 4.8, 19.5, 240, "alien",      530),
    ("Violet Spires",    500, 3.14, 0.00041, 0.62, 0.00001,  25, -0.0008, 2,  8, 2000, 600, 5, 0, 5.0, 19.5, 240, "violet",     590),
    ("Frozen Hollow",    550, 3.66, 0.00031, 0.63, 0.00001,  24, -0.0008, 2,  8, 2000, 600, 5, 1, 5.2, 17.5, 240, "frost",      650),
    ("Black Sun",        550, 1.74, 0.00059, 0.65, 0.000012, 24, -0.0007, 2,  9, 2000, 600, 5, 0, 5.4, 20.5, 235, "eclipse",    710),
    ("Iron Dusk",        600, 1.32, 0.0007,  0.66, 0.000012, 22, -0.0006, 2,  9, 2400, 600, 5, 1, 5.6, 17,   230, "iron",       770),
    ("Long Night",       600, 2.28, 0.00064, 0.68, 0.000012, 21, -0.0006, 2,  9, 2400, 600, 5, 0, 5.8, 17.5, 230, "deep night", 830),
    ("Ash Plains",       650, 1.40, 0.00071, 0.68, 0.000015, 21, -0.0005, 2, 10, 2400, 600, 5, 1, 6.0, 18.5, 230, "ash",        890),
    ("White Noon",       650, 1.62, 0.00074, 0.70, 0.000015, 20, -0.0005, 2, 10, 2400, 600, 5, 0, 6.0, 18.5, 225, "glare",      950),
    ("Star Fall",        700, 2.24, 0.00051, 0.70, 0.000015, 20, -0.0005, 2, 10, 2400, 600, 5, 1, 6.0, 17.5, 225, "starlight", 1010),
    ("Dead Horizon",     800, 2.47, 0.0009,  0.72, 0.000015, 19, -0.0004, 2, 11, 2400, 600, 6, 1, 6.2, 13.5, 220, "blight",    1070),
    ("Last Eclipse",     900, 2.30, 0.0009,  0.75, 0.000015, 18, -0.0004, 2, 11, 2400, 600, 6, 1, 6.4, 13,   220, "corona",    1130),
]

FIELDS = ["title", "speedUp", "baseHp", "hpInc", "baseSpeed", "speedInc", "interval",
          "intervalInc", "minInterval", "bigPercent", "waveLength", "pauseLength", "waveCount",
          "rival", "damage", "reload", "range", "mood", "unlock"]


def schedule(m, ticks_limit=None):
    """Yields (tick, hp, speed, interval) for every spawn of a finite level;
    with ticks_limit the level is endless up to that tick."""
    hp, speed, interval, acc, waves = m["baseHp"], m["baseSpeed"], m["interval"], 0.0, 0
    cycle = m["waveLength"] + m["pauseLength"]
    tick = 0
    while True:
        tick += 1
        if ticks_limit is None and waves >= m["waveCount"]:
            return
        if ticks_limit is not None and tick > ticks_limit:
            return
        hp += m["hpInc"]
        speed += m["speedInc"]
        interval = max(interval + m["intervalInc"], m["minInterval"])
        acc += 2 if tick < m["speedUp"] else 1
        c = tick % cycle
        if c == 0:
            waves += 1
            if ticks_limit is None and waves == m["waveCount"]:
                continue
        elif c > m["waveLength"]:
            acc = 0.0
            continue
        while acc > interval:
            yield tick, hp, speed, interval
            acc -= interval


def self_test():
    example = dict(baseHp=1, hpInc=0, baseSpeed=1, speedInc=0, interval=2, intervalInc=0,
                   minInterval=2, waveLength=10, pauseLength=5, waveCount=2, speedUp=0)
    ticks = [t for t, _, _, _ in schedule(example)]
    assert ticks == [3, 5, 7, 9, 17, 19, 21, 23, 25], ticks


def nice(value):
    """Rounded down, so that a rounded target is never above the score it comes from."""
    step = 50 if value < 5000 else 100
    return max(step, int(value // step) * step)


def map_text(m, target):
    light, color, ambient = MOODS[m["mood"]]
    rows = [
        (m["speedUp"], "speed-up steps"),
        (m["baseHp"], "enemy hit points"),
        (m["hpInc"], "hit points growth per step"),
        (m["baseSpeed"], "enemy speed"),
        (m["speedInc"], "speed growth per step"),
        (m["interval"], "spawn interval in steps"),
        (m["intervalInc"], "interval change per step"),
        (m["minInterval"], "smallest interval"),
        (m["bigPercent"], "percent of big enemies"),
        (m["waveLength"], "wave length in steps"),
        (m["pauseLength"], "pause length in steps"),
        (m["waveCount"], "waves"),
        (m["rival"], "rival mode (1 on)"),
        (m["damage"], "cannon damage"),
        (m["reload"], "cannon reload steps"),
        (m["range"], "cannon range"),
        (light[0], "light direction x"), (light[1], "light direction y"), (light[2], "light direction z"),
        (color[0], "light red"), (color[1], "light green"), (color[2], "light blue"),
        (ambient[0], "ambient red"), (ambient[1], "ambient green"), (ambient[2], "ambient blue"),
        (target, "target score"),
        (m["unlock"], "unlock points"),
    ]
    lines = [m["title"]]
    for value, comment in rows:
        text = repr(value) if isinstance(value, float) else str(value)
        if isinstance(value, float) and "e" in text:
            text = ("%.8f" % value).rstrip("0")
        lines.append("%-10s %s" % (text, comment))
    return "\n".join(lines) + "\n"


def table_rows():
    return [dict(zip(FIELDS, row)) for row in MAPS]


def map_path(number):
    return os.path.join(HERE, "map%d.txt" % number)


def stored_target(number):
    """Line 27 of the map on disk, 1 when there is none."""
    try:
        with open(map_path(number)) as f:
            lines = f.read().split("\n")
        return int(lines[26].split()[0])
    except (OSError, IndexError, ValueError):
        return 1


def write_maps(targets):
    for number, m in enumerate(table_rows(), 1):
        with open(map_path(number), "w") as f:
            f.write(map_text(m, targets[number - 1]))


def quantile(values, p):
    """Nearest rank, as the balancing tool counts it."""
    ordered = sorted(values)
    rank = max(1, math.ceil(p * len(ordered) - 1e-9))
    return ordered[min(rank, len(ordered)) - 1]


def targets_from_runs(path):
    """Per map: the TARGET_QUANTILE of the good player's completed scores."""
    won = {}
    with open(path) as f:
        header = f.readline().rstrip("\n").split("\t")
        col = {name: i for i, name in enumerate(header)}
        for line in f:
            v = line.rstrip("\n").split("\t")
            if v[col["mode"]] != "level" or v[col["left"]] != "good" or v[col["state"]] != "1":
                continue
            won.setdefault(int(v[col["map"]]), []).append(int(v[col["score"]]))
    targets = []
    for number in range(1, len(MAPS) + 1):
        scores = won.get(number)
        if not scores:
            sys.exit("map %d: the good player completed no level; no target can be set" % number)
        targets.append(nice(quantile(scores, TARGET_QUANTILE)))
    return targets


def print_table():
    # How each map's light looks is measured on its drawn board (the map gallery GL test).
    print("map title                 steps  spawns  big")
    for number, m in enumerate(table_rows(), 1):
        spawns = list(schedule(m))
        length = m["waveCount"] * (m["waveLength"] + m["pauseLength"])
        print("%3d %-20s %6d %7d %4d" % (number, m["title"], length, len(spawns),
              round(len(spawns) * m["bigPercent"] / 100)))


def check():
    """The files hold the table, with a target of their own on line 27."""
    stale = []
    for number, m in enumerate(table_rows(), 1):
        target = stored_target(number)
        with open(map_path(number)) as f:
            if f.read() != map_text(m, target) or target < 1:
                stale.append(map_path(number))
    if stale:
        print("out of date:", ", ".join(stale))
        sys.exit(1)
    print("the twenty maps hold the table")


def option(name, default):
    if name in sys.argv:
        i = sys.argv.index(name)
        if i + 1 < len(sys.argv):
            return sys.argv[i + 1]
        sys.exit("%s needs a value" % name)
    return default


def main():
    self_test()
    if "--check" in sys.argv:
        check()
        return
    # Only the lighting or the comments changed: nothing that the targets come from.
    if "--write" in sys.argv:
        write_maps([stored_target(n) for n in range(1, len(MAPS) + 1)])
        check()
        return
    tool = os.path.abspath(option("--tool", os.path.join(ROOT, "build", "tools", "balance", "vornik_balance")))
    runs = os.path.abspath(option("--runs", os.path.join(ROOT, "build", "balance-runs.tsv")))
    seeds = option("--seeds", "100")
    jobs = option("--jobs", None)
    print_table()

    # The targets do not change how a board plays: the maps are played with the ones they hold.
    write_maps([stored_target(n) for n in range(1, len(MAPS) + 1)])
    play = [tool, "--map-dir", HERE, "--seeds", seeds, "--survival-seeds", str(max(1, int(seeds) // 2)),
            "--bout-seeds", str(max(1, int(seeds) // 2)), "--save", runs, "--quiet"]
    if jobs:
        play += ["--jobs", jobs]
    subprocess.run(play, check=True)

    targets = targets_from_runs(runs)
    write_maps(targets)
    report = [tool, "--map-dir", HERE, "--load", runs, "--markdown", os.path.join(HERE, "BALANCE.md"), "--quiet",
              "--check"]
    sys.exit(subprocess.run(report).returncode)


if __name__ == "__main__":
    main()
