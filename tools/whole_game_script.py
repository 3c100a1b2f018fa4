#!/usr/bin/env python3
"""Writes tests/scripts/whole_game.script: a whole game played by a simple trader.

The script is a fixed replay, so it has to be made again when the game's random draws change
(a new draw in the world tick, a changed chance). This plays the game through the headless
binary, a stop at a time, deciding as a player would from what the game prints, and writes the
commands that led there:

    tools/whole_game_script.py build/rvhustle > tests/scripts/whole_game.script

The trader sells its whole cargo at every stop and buys the cheapest goods against their base
price, pays the loan off, hires a cook and buys two upgrades once it can, fights every mob car
at the weapons station, drives back and forth along the road, and at the end continues the
finished game from the title once more.
"""

import json
import math
import subprocess
import sys
import tempfile

SEED = 11
START_SEED = 1  # what tests/run-script starts the binary with
BASE_COST = [100, 40000, 1000, 20, 5000, 500, 250, 18000]
CITIES = 6
CHUNK = 300  # frames of driving between looks at the game
WALK = 120  # frames of walking between the Trade spot and the weapons station


class Game:
    def __init__(self, binary):
        self.binary = binary
        self.lines = []

    def add(self, *lines):
        self.lines.extend(lines)

    def run(self, extra):
        with tempfile.TemporaryDirectory() as docs:
            script = f"{docs}/probe.script"
            with open(script, "w") as f:
                f.write("\n".join(self.lines + extra) + "\n")
            done = subprocess.run(
                [self.binary, "--headless", "--script", script, "--documents", docs,
                 "--seed", str(START_SEED)], capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"the replay failed:\n{done.stderr}\nafter:\n" + "\n".join(self.lines[-30:]))
        return [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]

    def look(self):
        """savedData and the transient values, as they are now."""
        state, runtime = self.run(["print state", "print runtime"])
        return state, runtime


def deal(game, i, side):
    """Opens goods i's dealer and trades the most the slider allows on that side."""
    game.add(f"tap-name card{i + 1}")
    # The dealer asks which side only when both are open.
    if any(t["text"] == side for t in game.run(["print texts"])):
        game.add(f"tap \"{side}\"")
    game.add("tap-name dealerConfirm")


def trade(game):
    """Sells the whole cargo, buys the two cheapest goods against their base price."""
    state, runtime = game.look()
    prices = runtime["goodsCost"]
    game.add("tap-name radio", "expect-text \"Supplies\"")
    money = state["money"]
    for i, held in enumerate(state["goodsHave"]):
        if held > 0:
            deal(game, i, "SELL")
            money += prices[i] * held
    room = state["cargoSpace"]
    for i in sorted(range(8), key=lambda i: prices[i] / BASE_COST[i])[:2]:
        tons = min(int(money // prices[i]), room)
        if tons > 0:
            deal(game, i, "BUY")
            money -= prices[i] * tons
            room -= tons
    game.add("tap-name storeBack")
    improve(game)


def improve(game):
    """Pays the loan off, hires a cook, and buys cargo room and guns, each once it can."""
    state, _ = game.look()
    if state["debtMoney"] >= 0.5 and state["money"] > 2 * state["debtMoney"] + 1000:
        shown = game.run(["tap-name debtTxt", "print objects"])
        slider = next(o for o in shown if o.get("name") == "repaySlider")
        game.add("# The loan is paid off: the slider's far end, then Pay.", "tap-name debtTxt",
                 f"tap-at {slider['x'] + slider['w'] / 2 - 1:.0f} {slider['y']:.0f}",
                 "tap-name pay", "frames 2", "expect-text \"No Debt\"")
    state, _ = game.look()
    if not state["crewHolderArray"] and state["money"] > 30000:
        game.add("tap-name radio", "tap \"Crew\"")
        for card in range(1, 4):
            game.add(f"tap-name crew{card}", "tap-name recruitC")
            state, _ = game.look()
            if state["crewHolderArray"]:
                game.add(f"# {state['crewHolderArray'][0]['name']} cooks for us now.")
                break
            game.add("tap-name notificationBack")
        game.add("tap-name storeBack")
    for row, wanted in ((1, 40000), (3, 60000)):
        state, _ = game.look()
        if state["upgradeLevels"][row - 1] == 0 and state["money"] > wanted:
            game.add("tap-name radio", "tap \"Upgrades\"", f"tap-name upgrade{row}",
                     "tap \"Upgrade\"", "tap-name storeBack")


def fight(game):
    game.add("# A mob car: to the weapons station.", "tap-name notificationBack",
             "key down right", f"frames {WALK}", "key up right", "tap-name weaponStation")
    printed = game.run(["print runtime", "print objects"])
    runtime = printed[0]
    area = next(o for o in printed[1:] if o.get("myType") == "attackTouch")
    # The car jolts under fire and wanders off its tap area while hit fast, so the shots go to
    # the area itself; bullets land a moment after their taps, so all are tapped at once.
    for _ in range(math.ceil(runtime["targetHealth"] / runtime["gunStrength"])):
        game.add(f"tap-at {area['x']:.0f} {area['y']:.0f}", "frames 2")
    game.add("wait 1000", "expect-text \"Mob Car DESTROYED!\"", "tap-name activityBack",
             "key down left", f"frames {WALK}", "key up left")


def drive(game):
    """Drives until the arrival, fighting on the way; False when the game ended instead."""
    while True:
        probes = []
        for _ in range(40):
            probes += [f"frames {CHUNK}", "print runtime", "print texts"]
        printed = game.run(probes)
        chunks = []
        for line in printed:
            if "aDay" in line:
                chunks.append({"runtime": line, "texts": []})
            elif chunks:
                chunks[-1]["texts"].append(line["text"])
        for n, chunk in enumerate(chunks, 1):
            runtime = chunk["runtime"]
            ended = "YOU WILL BE REMEMBERED FOREVER AS:" in chunk["texts"]
            popup = runtime["notificationType"] if runtime["notificationOpen"] else ""
            attacked = runtime["underAttack"]
            if not (ended or popup or attacked):
                continue
            game.add(f"frames {CHUNK * n}")
            if ended:
                return False
            if popup not in ("Arrived", "Defend"):
                game.add(f"# News on the road: {popup}.", "tap-name notificationBack")
                break
            if popup == "Arrived":
                city = next(t for t in chunk["texts"] if t.startswith("Welcome to "))
                game.add(f"expect-text \"{city}\"", "tap-name notificationBack")
                return True
            fight(game)
            break
        else:
            game.add(f"frames {CHUNK * len(chunks)}")


def main():
    game = Game(sys.argv[1] if len(sys.argv) > 1 else "build/rvhustle")
    game.add("# A whole game from the title to the end story, made by tools/whole_game_script.py",
             "# (run it again when the game's random draws change).",
             f"seed {SEED}", "frames 5", "tap \"NEW GAME\"")
    game.add(*["tap \"Next\""] * 3, "expect-text \"60\"", "expect-text \"Days Left\"")
    here, step = 1, 1
    while True:
        trade(game)
        if here + step < 1 or here + step > CITIES:
            step = -step
        here += step
        game.add("tap-name nav", f"tap-name loc{here}", "tap \"Let's go!\"")
        if not drive(game):
            break
    game.add("expect-text \"YOU WILL BE REMEMBERED FOREVER AS:\"", "tap \"RETURN TO MAIN MENU\"",
             "# The finished game continues parked and ends on its first frame of driving.",
             "expect-text \"CONTINUE GAME\"", "tap \"CONTINUE GAME\"", "expect-text \"Welcome Back!\"",
             "tap-name nav", "tap-name loc2", "tap \"Let's go!\"", "frames 2",
             "expect-text \"YOU WILL BE REMEMBERED FOREVER AS:\"", "tap \"RETURN TO MAIN MENU\"",
             "expect-text \"NEW GAME\"", "print state", "print runtime")
    game.run([])
    print("\n".join(game.lines))


if __name__ == "__main__":
    main()
