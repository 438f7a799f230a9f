#!/usr/bin/env python3
"""Writes data/rounds.json, the round tables, from the curve described in data/README.md.

    python3 tools/round_tables.py            # writes data/rounds.json
    python3 tools/round_tables.py --print    # prints the table instead
    python3 tools/round_tables.py --out DIR/rounds.json --set GROWTH_LATE=1.13   # a trial table

The figures that justify the curve come from the autoplay (see data/README.md).
"""
import json
import math
import sys

import table_options

ROUNDS = 50

# Hit points: a base that grows by GROWTH_EARLY a round up to round KNEE, then by GROWTH_LATE.
HP_START = 10.0
GROWTH_EARLY = 1.085
GROWTH_LATE = 1.155
KNEE = 20
# The first rounds ramp up to the curve: round index i has min(1, RAMP_START + (1 - RAMP_START) x
# i / RAMP_ROUNDS) of its hit points.
RAMP_START = 0.3
RAMP_ROUNDS = 4

# Rounds 5 and 15 are rushes. From RUSH_FROM on (rounds 25, 35, 45) they are blitzes: three
# times the minions at 0.2 x the hit points, 2 units a second faster (across the lane in about
# a second), 0.3 x as far apart, one hit point an arrival. A blitz tests how fast the towers react
# more than how hard they hit, so it leaks into the base in every game mode alike; at one hit point
# an arrival a leaking blitz costs a large share of a full base but seldom all of it.
RUSH_QUANTITY = 3
RUSH_HP = None        # None: RUSH_HP_SHARE x the round's hit points; a number: those hit points in every round
RUSH_HP_SHARE = 0.2
RUSH_SPEED = 2.0
RUSH_SPAWN = 0.3
RUSH_GOLD = None      # None: the round's gold
RUSH_DAMAGE = 1       # None: the round's damage to the base; a number: that much an arrival
RUSH_FROM = 20        # the blitz from this round index on; plain rushes before
# The plain rushes of rounds 5 and 15: EARLY_RUSH_QUANTITY x the minions at EARLY_RUSH_HP x the
# hit points, EARLY_RUSH_SPEED faster, EARLY_RUSH_SPAWN x as far apart.
EARLY_RUSH_QUANTITY = 2
EARLY_RUSH_HP = 1.4
EARLY_RUSH_SPEED = 0.4
EARLY_RUSH_SPAWN = 0.6
# Round 5's rush on its own: FIRST_RUSH_QUANTITY x the minions at FIRST_RUSH_HP x the hit points.
FIRST_RUSH_QUANTITY = 2
FIRST_RUSH_HP = 1.3
FIRST_RUSH_SPAWN = None  # None: EARLY_RUSH_SPAWN
FIRST_RUSH_SPEED = None  # None: EARLY_RUSH_SPEED
# The rushes hit the base FIRST_RUSH_DAMAGE (round 5) and EARLY_RUSH_DAMAGE (round 15) harder an
# arrival than the rounds around them.
FIRST_RUSH_DAMAGE = 0
EARLY_RUSH_DAMAGE = 0
# Tank rounds (18, .., 48, and 8 when the giants come in another round): 0.6 x the minions at
# TANK_HP x the hit points, TANK_DAMAGE more damage an arrival, double gold.
TANK_HP = 1.6
TANK_HP_LATE = 2  # the tanks of rounds 38 and 48; None: TANK_HP
TANK_DAMAGE = 1
# Round HEAVY_ROUND (round number; None: none) sends, in place of its own minions, HEAVY_QUANTITY
# giants of HEAVY_HP x the curve's hit points, HEAVY_SPAWN seconds apart, HEAVY_SPEED faster than
# the curve, that hit the base HEAVY_DAMAGE an arrival and pay HEAVY_GOLD a kill (None: the gold
# the round would have paid, shared among them). A giant the towers cannot kill in one walk comes
# in again, so the base loses about HEAVY_DAMAGE x HEAVY_QUANTITY for every walk more the towers
# need: the loss grows with how far the towers fall short, not all at once as with a stream of
# minions that outruns them.
HEAVY_ROUND = 8
HEAVY_QUANTITY = 3
HEAVY_HP = 14
HEAVY_SPAWN = 2.1
HEAVY_SPEED = -0.1
HEAVY_DAMAGE = 3.5
HEAVY_GOLD = 4
# Boss rounds: BOSS_QUANTITY x the minions beside the boss (FIRST_BOSS_QUANTITY in round 10).
BOSS_QUANTITY = 0.6
FIRST_BOSS_QUANTITY = 0.6
# Damage to the base an arrival: DAMAGE_START + DAMAGE_BAND x the band (0..4).
DAMAGE_START = 1
DAMAGE_BAND = 0.75
# Rounds MID_FROM..MID_TO (round numbers, the boss round's minions included) hit the base
# MID_DAMAGE an arrival instead (None: the band's damage), before the rush and tank additions.
MID_DAMAGE = None
MID_FROM = 5
MID_TO = 15
# The plain rounds PRESS_FROM..PRESS_TO (round numbers; not the rushes, tanks or bosses):
# PRESS_QUANTITY x the minions at PRESS_HP x the hit points, PRESS_SPEED faster, PRESS_SPAWN x as
# far apart.
PRESS_FROM = 6
PRESS_TO = 14
PRESS_QUANTITY = 1
PRESS_HP = 1
PRESS_SPEED = 0
PRESS_SPAWN = 1
# Kills in the first rounds pay EARLY_GOLD more, so that the towers bought early hold the first
# boss without a leak.
EARLY_GOLD = 1
EARLY_ROUNDS = 12

LANE_STEP = [36, 45, 30, 72, 40, 60, 24, 90, 20, 120]  # by the round number's last digit


def half(x):
    """Rounded to the nearest 0.5."""
    return math.floor(x * 2 + 0.5) / 2


def hit_points(i):
    ramp = min(1.0, RAMP_START + (1 - RAMP_START) * i / RAMP_ROUNDS)
    if i < KNEE:
        return HP_START * GROWTH_EARLY ** i * ramp
    return HP_START * GROWTH_EARLY ** KNEE * GROWTH_LATE ** (i - KNEE)


def tables():
    rounds, monsters = [], []
    for i in range(ROUNDS):
        number = i + 1
        band = i // 10
        digit = number % 10
        quantity = 10 + math.floor(0.4 * i)
        spawn = 1.5 - 0.7 * i / (ROUNDS - 1)
        hp = hit_points(i)
        speed = 0.9 + 0.5 * i / (ROUNDS - 1)
        damage = DAMAGE_START + DAMAGE_BAND * band
        if MID_DAMAGE is not None and MID_FROM <= number <= MID_TO:
            damage = MID_DAMAGE
        gold = math.ceil(number / 5) + (EARLY_GOLD if number <= EARLY_ROUNDS else 0)
        if digit == 5 and i < RUSH_FROM:  # rush
            if i < 10:
                quantity, hp = round(quantity * FIRST_RUSH_QUANTITY), hp * FIRST_RUSH_HP
            else:
                quantity, hp = round(quantity * EARLY_RUSH_QUANTITY), hp * EARLY_RUSH_HP
            first_spawn = FIRST_RUSH_SPAWN if i < 10 and FIRST_RUSH_SPAWN is not None else EARLY_RUSH_SPAWN
            first_speed = FIRST_RUSH_SPEED if i < 10 and FIRST_RUSH_SPEED is not None else EARLY_RUSH_SPEED
            speed, spawn = speed + first_speed, spawn * first_spawn
            damage += FIRST_RUSH_DAMAGE if i < 10 else EARLY_RUSH_DAMAGE
        elif digit == 5:  # blitz
            quantity, speed, spawn = round(quantity * RUSH_QUANTITY), speed + RUSH_SPEED, spawn * RUSH_SPAWN
            hp = hp * RUSH_HP_SHARE if RUSH_HP is None else RUSH_HP
            gold = gold if RUSH_GOLD is None else RUSH_GOLD
            damage = damage if RUSH_DAMAGE is None else RUSH_DAMAGE
        elif digit == 8:  # tank
            tank = TANK_HP_LATE if i >= 30 and TANK_HP_LATE is not None else TANK_HP
            quantity, hp, speed, spawn = round(quantity * 0.6), hp * tank, speed - 0.1, spawn * 1.5
            gold, damage = gold * 2, damage + TANK_DAMAGE
        elif digit == 0:  # boss round: fewer minions beside the boss
            quantity = round(quantity * (FIRST_BOSS_QUANTITY if i < 10 else BOSS_QUANTITY))
        elif PRESS_FROM <= number <= PRESS_TO:
            quantity, hp = round(quantity * PRESS_QUANTITY), hp * PRESS_HP
            speed, spawn = speed + PRESS_SPEED, spawn * PRESS_SPAWN
        if number == HEAVY_ROUND:  # giants
            gold = math.ceil(gold * quantity / HEAVY_QUANTITY) if HEAVY_GOLD is None else HEAVY_GOLD
            quantity, hp, damage = HEAVY_QUANTITY, hit_points(i) * HEAVY_HP, HEAVY_DAMAGE
            speed, spawn = 0.9 + 0.5 * i / (ROUNDS - 1) + HEAVY_SPEED, HEAVY_SPAWN
        if i == 0:
            pre = 15
        elif digit == 0:
            pre = 10
        elif digit == 1:
            pre = 8
        else:
            pre = 5
        rounds.append({"_PRE_TIME": pre, "_BOSS": digit == 0, "_QUANTITY": quantity,
                       "_SPAWN_TIME": round(max(spawn, 0.1) * 20) / 20, "_ANGLE": LANE_STEP[i % 10] + 7 * band,
                       "_BLITZ": digit == 5 and i >= RUSH_FROM})
        monsters.append({"_HP": half(hp), "_SPEED": round(speed, 2), "_DAMAGE": damage, "_GOLD": gold})
    return rounds, monsters


def render(rounds, monsters):
    def rows(records):
        return ",\n".join("    " + json.dumps(r, separators=(", ", ": ")) for r in records)
    return "{\n  \"ROUND\": [\n" + rows(rounds) + "\n  ],\n  \"MONSTER\": [\n" + rows(monsters) + "\n  ]\n}"


def main():
    path, show = table_options.parse(sys.argv[1:], globals(), "rounds.json", __doc__)
    rounds, monsters = tables()
    if show:
        for i, (r, m) in enumerate(zip(rounds, monsters)):
            print(i + 1, r["_QUANTITY"], r["_SPAWN_TIME"], m["_HP"], m["_SPEED"], m["_DAMAGE"], m["_GOLD"])
        return
    path.write_text(render(rounds, monsters) + "\n")


if __name__ == "__main__":
    main()
