#!/usr/bin/python3
"""The draw records of a run directory agree with each other and with an earlier state.

check_records.py [--reset-allowed] BEFORE AFTER SETTINGS LEVEL... where BEFORE and AFTER are run directories
(BEFORE as it was before the interrupted operation, AFTER once the next start has drawn
again), SETTINGS the plain settings text of AFTER in UTF-8, and each LEVEL is
"number:name:quota:perDraw" (e.g. "2:一等奖:9:3"). Repeats are off in these runs.
--reset-allowed: the interrupted operation was a software initialization, which clears the
results on purpose.

Prints what disagrees and exits 1; exits 0 when everything holds."""
import glob
import os
import sys

SEPARATOR = "  ------  "


def lines(path):
    """The CR LF lines of a GBK file; [] when it does not exist."""
    if not os.path.exists(path):
        return []
    text = open(path, "rb").read().decode("gb18030")
    if text and not text.endswith("\r\n"):
        raise AssertionError(f"{path} ends inside a line")
    return text.split("\r\n")[:-1]


def counters(settings_text):
    values, section = {}, None
    for line in settings_text.replace("\r", "").split("\n"):
        if line.startswith("["):
            section = line.strip("[]").lower()
        elif section == "jindu" and "=" in line:
            key, value = line.split("=", 1)
            values[key] = int(value or 0)
    return values


def main():
    args = sys.argv[1:]
    reset_allowed = args[:1] == ["--reset-allowed"]
    if reset_allowed:
        args = args[1:]
    before, after, settings_path = args[:3]
    levels = [arg.split(":") for arg in args[3:]]
    settings_text = open(settings_path, encoding="utf-8").read()
    problems = []

    results_before = lines(os.path.join(before, "抽奖结果.txt"))
    results = lines(os.path.join(after, "抽奖结果.txt"))
    progress = lines(os.path.join(after, "进度.a"))

    # No earlier line lost: still at the head of the results, or kept whole in a history copy
    # by an exit or initialization that started a new run.
    if results[: len(results_before)] != results_before:
        history = [
            lines(copy) for copy in glob.glob(os.path.join(after, "历史抽奖记录", "*抽奖结果.txt"))
        ]
        if results_before not in history and not reset_allowed:
            problems.append("earlier results lost: neither at the head nor in a history copy")

    winners = [line.split(SEPARATOR) for line in results if SEPARATOR in line]
    names = [name for name, _ in winners]
    if names != progress:
        problems.append(f"results winners {names} differ from progress lines {progress}")
    if len(set(names)) != len(names):
        problems.append(f"a winner drawn twice: {names}")

    stored = counters(settings_text)
    new_start = len(results_before) if results[: len(results_before)] == results_before else 0
    for number, name, quota, per_draw in levels:
        count = sum(1 for _, level in winners if level == name)
        if stored.get(f"计数{number}", 0) != count:
            problems.append(f"计数{number} = {stored.get(f'计数{number}', 0)}, {count} recorded")
        if count > int(quota):
            problems.append(f"{name}: {count} winners past the quota {quota}")
        # A cycle lands whole or not at all: new winners come in whole batches.
        added = sum(1 for line in results[new_start:] if line.endswith(SEPARATOR + name))
        if added % int(per_draw) != 0:
            problems.append(f"{name}: {added} new winners, not whole batches of {per_draw}")

    if "一等奖人数=" not in settings_text:
        problems.append("the prize table is gone from the settings")
    leftovers = [
        name
        for name in os.listdir(after)
        if name == ".quorvane-commit" or (name.startswith(".") and name.endswith(".staged"))
    ]
    if leftovers:
        problems.append(f"left behind after the next start: {leftovers}")

    for problem in problems:
        print("records disagree:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
