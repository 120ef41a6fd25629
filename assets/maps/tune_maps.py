#!/usr/bin/env python3
"""Writes the twenty map files from the design table below and prints, for each
map, what the table means in play: the level's length, the enemies the spawn
schedule makes, the load on the cannons at the start and at the end, and the
score a clean run would reach (every enemy killed, combo rules applied). How
long a survival board lasts is not modelled: the speed ramps end it, which
only playing shows. The target score (line 27) is taken from that
estimate; tune the table and run again:  python3 tune_maps.py [--check]

The schedule is the Level's: ramps every spawning step, the accumulator gains
1 per step (2 during the speed-up), c = tick mod (W + P): c = 0 ends a cycle,
c > W holds the accumulator at 0, and a spawn happens while it exceeds the
interval. --check only verifies that the files on disk match the table.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Permanent upgrades with an even mix: one every 1 / (rate * 50 * 3e-6) steps,
# rate = 4 - cannons, shared between damage, range and speed.
def permanent_every(cannons):
    return 1.0 / ((4 - cannons) * 50 * 3e-6)


CLEAN_RUN_SHARE = 0.7  # a good run loses some kills and overkills
# The clean run spreads kills evenly, but a Rival sends enemies in streaks,
# which chain longer combos: Level runs with scripted guns
# (tools/level_driver) score about a fifth more on rival maps for the same load.
RIVAL_COMBO_GAIN = 1.2

# Lighting moods: light direction x, y, z; light colour; ambient colour.
# Blue barely shows on the sand (its blue is tiny), so moods live in red and
# green; red and green of ambient + light stay high enough that the black
# squares read against the ground.
MOODS = {
    "dawn":     ((-1.0, 0.4, 0.45), (1.35, 0.8, 0.8), (0.75, 0.6, 0.7)),
    "morning":  ((-0.8, 0.8, 0.8), (1.1, 1.0, 0.8), (0.6, 0.6, 0.6)),
    "noon":     ((0.2, 0.5, 2.0), (1.0, 1.0, 0.95), (0.75, 0.72, 0.7)),
    "haze":     ((0.6, 0.6, 1.2), (0.9, 0.95, 0.9), (0.8, 0.8, 0.8)),
    "afternoon": ((0.9, 0.6, 0.7), (1.2, 1.3, 0.6), (0.6, 0.75, 0.5)),
    "dusk":     ((1.0, 0.3, 0.4), (1.4, 0.7, 0.45), (0.5, 0.45, 0.6)),
    "storm":    ((0.5, 1.0, 0.9), (0.8, 0.85, 0.9), (0.55, 0.6, 0.7)),
    "moon":     ((-0.6, 0.9, 0.7), (0.6, 0.9, 1.3), (0.4, 0.6, 0.8)),
    "ember":    ((0.3, -0.8, 0.6), (1.6, 0.55, 0.2), (0.55, 0.35, 0.3)),
    "alien":    ((-0.7, -0.7, 0.55), (0.4, 1.9, 0.9), (0.5, 0.65, 0.5)),
    "violet":   ((0.8, -0.5, 0.6), (1.3, 0.6, 1.5), (0.6, 0.45, 0.7)),
    "frost":    ((-0.4, 0.9, 1.4), (0.85, 1.0, 1.2), (0.7, 0.8, 0.95)),
    "eclipse":  ((1.0, 1.0, 0.35), (1.5, 0.9, 0.6), (0.45, 0.4, 0.5)),
    "iron":     ((1.0, -0.2, 0.5), (0.9, 1.1, 1.0), (0.5, 0.8, 0.7)),
    "deep night": ((0.5, 1.0, 0.6), (0.5, 0.9, 1.4), (0.48, 0.7, 0.85)),
    "ash":      ((-0.3, -1.0, 0.9), (0.85, 1.3, 1.0), (0.65, 1.0, 0.9)),
    "glare":    ((0.0, 0.3, 1.8), (1.3, 1.25, 1.1), (0.85, 0.8, 0.75)),
    "starlight": ((-1.0, -0.3, 0.5), (0.7, 1.3, 1.6), (0.5, 0.7, 0.9)),
    "blight":   ((0.7, 0.7, 0.4), (1.0, 1.4, 0.3), (0.5, 0.5, 0.4)),
    "corona":   ((-0.9, 0.9, 0.35), (2.2, 0.45, 0.4), (0.5, 0.25, 0.5)),
}

# One row per map: title, speed-up, baseHp, hpInc, baseSpeed, speedInc,
# interval, intervalInc, minInterval, bigPercent, waveLength, pauseLength,
# waveCount, rival, damage, reload, range, mood, unlock points.
MAPS = [
    ("First Light",      200, 1.5,  0.0001,  0.50, 0.000005, 40, -0.002,  25,  3, 1500, 450, 3, 0, 3.0, 28.5, 280, "dawn",      0),
    ("Morning Dunes",    300, 1.75, 0.0001,  0.50, 0.000005, 38, -0.002,  24,  5, 1500, 450, 3, 0, 3.5, 26, 280, "morning",  50),
    ("Copper Noon",      300, 2.1,  0.00015, 0.55, 0.00001,  34, -0.0012, 20,  5, 1800, 500, 3, 0, 4.0, 28.5, 260, "noon",    110),
    ("Glass Basin",      350, 2.2,  0.00015, 0.55, 0.00001,  33, -0.0011, 19,  6, 1800, 500, 3, 0, 4.0, 28.5, 260, "haze",    170),
    ("Red Mesa",         400, 2.3,  0.00018, 0.55, 0.00001,  32, -0.001,  18,  6, 1800, 500, 4, 0, 4.0, 26, 260, "afternoon", 230),
    ("Salt Road",        450, 2.4,  0.0002,  0.57, 0.00001,  31, -0.001,  18,  7, 1800, 500, 4, 0, 4.0, 24.5, 255, "dusk",    290),
    ("Dust Storm",       500, 2.5,  0.0002,  0.58, 0.00001,  30, -0.001,  17,  8, 1800, 500, 4, 1, 4.0, 21.5, 250, "storm",   350),
    ("Moon Caravan",     500, 2.7,  0.0002,  0.60, 0.00001,  28, -0.0008, 15,  8, 2000, 600, 4, 0, 4.5, 23.5, 240, "moon",    410),
    ("Ember Wastes",     500, 2.8,  0.00022, 0.60, 0.00001,  27, -0.0008, 14,  8, 2000, 600, 4, 1, 4.5, 21, 240, "ember",   470),
    ("Green Aurora",     500, 2.8,  0.0002,  0.62, 0.00001,  26, -0.0008, 14,  8, 2000, 600, 5, 0, 4.8, 19.5, 240, "alien",   530),
    ("Violet Spires",    500, 2.9,  0.0002,  0.62, 0.00001,  25, -0.0008, 13,  8, 2000, 600, 5, 0, 5.0, 19.5, 240, "violet",  590),
    ("Frozen Hollow",    550, 3.0,  0.0002,  0.63, 0.00001,  24, -0.0008, 13,  8, 2000, 600, 5, 1, 5.2, 17.5, 240, "frost",   650),
    ("Black Sun",        550, 3.1,  0.00021, 0.65, 0.000012, 24, -0.0007, 12,  9, 2000, 600, 5, 0, 5.4, 20.5, 235, "eclipse", 710),
    ("Iron Dusk",        600, 3.3,  0.00021, 0.66, 0.000012, 22, -0.0006, 11,  9, 2400, 600, 5, 1, 5.6, 17, 230, "iron",    770),
    ("Long Night",       600, 3.4,  0.00022, 0.68, 0.000012, 21, -0.0006, 11,  9, 2400, 600, 5, 0, 5.8, 17.5, 230, "deep night",    830),
    ("Ash Plains",       650, 3.5,  0.00022, 0.68, 0.000015, 21, -0.0005, 10, 10, 2400, 600, 5, 1, 6.0, 18.5, 230, "ash",   890),
    ("White Noon",       650, 3.6,  0.00023, 0.70, 0.000015, 20, -0.0005, 10, 10, 2400, 600, 5, 0, 6.0, 18.5, 225, "glare",    950),
    ("Star Fall",        700, 3.7,  0.00023, 0.70, 0.000015, 20, -0.0005,  9, 10, 2400, 600, 5, 1, 6.0, 17.5, 225, "starlight", 1010),
    ("Dead Horizon",     800, 3.9,  0.00024, 0.72, 0.000015, 19, -0.0004,  9, 11, 2400, 600, 6, 1, 6.2, 15.5, 220, "blight",  1070),
    ("Last Eclipse",     900, 4.0,  0.00025, 0.75, 0.000015, 18, -0.0004,  8, 11, 2400, 600, 6, 1, 6.4, 15, 220, "corona", 1130),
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


def upgrades_at(m, t, cannons=2):
    """Damage, reload and range after the permanent upgrades of t steps."""
    k = int(t / permanent_every(cannons))
    damage_ups, range_ups, speed_ups = (k + 2) // 3, (k + 1) // 3, k // 3
    d = m["damage"] + 1.5 * damage_ups
    r = max(2.5, m["reload"] - 7.5 * speed_ups)
    g = m["range"] + 75 * range_ups
    return d, r, g


def load(m, t, cannons, scale=1.0):
    """Shots needed per step over shots the cannons give per step."""
    hp = m["baseHp"] + m["hpInc"] * t
    interval = max(m["interval"] + m["intervalInc"] * t, m["minInterval"])
    d, r, _ = upgrades_at(m, t, cannons)
    d *= scale
    r = max(2.5, r / scale)
    b = m["bigPercent"] / 100.0
    shots = (1 - b) * max(1.0, hp / (1.2 * d)) + b * max(1.0, 10 * hp / (1.2 * d))
    return (shots / interval) / (cannons / (1.05 * r))


def clean_run_score(m, seed):
    """Score of a run that kills every enemy, with the combo rules."""
    rng = random.Random(seed)
    kills = {}
    for tick, hp, speed, _ in schedule(m):
        d, _, g = upgrades_at(m, tick)
        big = rng.uniform(0, 100) < m["bigPercent"]
        enemy_hp = rng.uniform(0.8, 1.2) * hp * (10 if big else 1)
        fall = rng.uniform(0.8, 1.2) * speed * (0.5 if big else 1)
        # Killed once it is well inside the range of the cannons.
        when = tick + int(max(0.0, 512 - 0.7 * g + 25) / fall)
        overkill = not big and rng.uniform(0.8, 1.6) * d >= 2 * enemy_hp
        kills[when] = kills.get(when, 0) + (2 if overkill else 1)
    score, combo, timer = 0, 0, 0.0
    for step in range(1, max(kills) + 1):
        timer -= 0.02
        if timer < 0:
            combo, timer = 0, 0.0
        for _ in range(kills.get(step, 0)):
            combo += 1
            timer += 1.0 / (0.5 + 0.15 * combo)
            score += (combo + 1) // 2
    return score


# Average sand colour before the ambient tint.
SAND = (0.5, 0.25, 0.06)


def ground_brightness(mood):
    """Lit ground colour (red, green) where no shadow lies, for flat sand: the
    light shader normalises the direction, so a flat texel gets z / |dir|."""
    light, color, ambient = MOODS[mood]
    diffuse = light[2] / math.sqrt(sum(v * v for v in light))
    return tuple(min(1.0, SAND[i] * (ambient[i] + color[i] * diffuse)) for i in range(2))


def nice(value):
    step = 50 if value < 5000 else 100
    return max(step, int(round(value / step)) * step)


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


def main():
    self_test()
    check = "--check" in sys.argv
    stale = []
    # load1 and load2: one and two cannons after the speed-up; end: three
    # cannons with their upgrades at the end of the level (1 = fully busy).
    # ground: red and green of the lit sand; the black squares need it bright.
    print("map title                 steps  spawns  big  load1 load2  end  clean  target  unlock  ground")
    for number, row in enumerate(MAPS, 1):
        m = dict(zip(FIELDS, row))
        spawns = list(schedule(m))
        length = m["waveCount"] * (m["waveLength"] + m["pauseLength"])
        score = clean_run_score(m, number)
        target = nice(score * CLEAN_RUN_SHARE * (RIVAL_COMBO_GAIN if m["rival"] else 1.0))
        start = max(m["speedUp"], 300)
        print("%3d %-20s %6d %7d %4d  %5.2f %5.2f %4.2f %6d %7d %7d  %.2f/%.2f" % ((
            number, m["title"], length, len(spawns), round(len(spawns) * m["bigPercent"] / 100),
            load(m, start, 1), load(m, start, 2), load(m, length, 3), score, target,
            m["unlock"]) + ground_brightness(m["mood"])))
        text = map_text(m, target)
        path = os.path.join(HERE, "map%d.txt" % number)
        if check:
            with open(path) as f:
                if f.read() != text:
                    stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    if stale:
        print("out of date:", ", ".join(stale))
        sys.exit(1)


if __name__ == "__main__":
    main()
