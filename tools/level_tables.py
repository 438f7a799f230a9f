#!/usr/bin/env python3
"""Writes data/levels.json, the experience tables, from the curve described in data/README.md.

    python3 tools/level_tables.py            # writes data/levels.json
    python3 tools/level_tables.py --print    # prints the requirements instead
    python3 tools/level_tables.py --out DIR/levels.json --set GROWTH_LATE=1.03   # a trial table
"""
import json
import math
import sys

import table_options

LEVELS = 100

# Row i (level i + 1) needs BASE x n x GROWTH^n experience, n = i + 1, up to level KNEE; past it
# the requirement grows by GROWTH_LATE a level instead, and past level KNEE_END by GROWTH_END.
# Rounded to three significant figures. At 145 the clears of UNRANKED, IRON and BRONZE (61,416
# once doubled) reach level 20 and its 50 gold at the start of a battle, just before SILVER.
BASE = 145
GROWTH = 1.06
KNEE = 30
GROWTH_LATE = 1.0
KNEE_END = 55
GROWTH_END = 1.10

# Relic experience to leave relic level 0..5 (row 5 only marks the cap).
RELIC = [2, 3, 4, 5, 6, 150]


def three_figures(x):
    digits = max(0, int(math.floor(math.log10(x))) - 2)
    return int(round(x / 10 ** digits) * 10 ** digits)


def requirement(n):
    return (BASE * n * GROWTH ** min(n, KNEE) * GROWTH_LATE ** max(0, min(n, KNEE_END) - KNEE) *
            GROWTH_END ** max(0, n - KNEE_END))


def render():
    rows = [{"_LEVEL": i, "_MAX_EXP": three_figures(requirement(i + 1))} for i in range(LEVELS)]
    relic = [{"_RATE": k, "_MAX_EXP": v} for k, v in enumerate(RELIC)]

    def block(records):
        return ",\n".join("    " + json.dumps(r, separators=(", ", ": ")) for r in records)
    return "{\n  \"LEVEL\": [\n" + block(rows) + "\n  ],\n  \"RELIC\": [\n" + block(relic) + "\n  ]\n}\n"


def main():
    path, show = table_options.parse(sys.argv[1:], globals(), "levels.json", __doc__)
    if show:
        total = 0
        for i in range(LEVELS):
            need = three_figures(requirement(i + 1))
            total += need
            print(i + 1, need, total)
        return
    path.write_text(render())


if __name__ == "__main__":
    main()
