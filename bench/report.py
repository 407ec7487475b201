"""Prints the table of every benchmark's figures, ratios and targets from the results that bench/run.sh
gathered in one folder. Also writes it to table.md there. Exits 0 whatever the figures: benchmarks report."""

import json
import os
import re
import statistics
import sys

MIB = 1024.0


def spread(values, scale=1.0, digits=1):
    """median (min–max) of the values times scale."""
    values = [v * scale for v in values]
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def median(values, scale=1.0):
    return statistics.median(v * scale for v in values)


def verdict(ok):
    return "met" if ok else "MISSED"


def desktop_rows(results):
    with open(os.path.join(results, "desktop.json")) as source:
        data = json.load(source)
    program, floor = data["program"], data["floor"]
    rows = []

    def column(runs, key):
        return [run[key] for run in runs if key in run]

    start_p, start_f = column(program, "startup_ms"), column(floor, "startup_ms")
    ratio = median(start_p) / median(start_f)
    rows.append(("start-up, exec to overlay mapped (ms)", spread(start_p), spread(start_f), f"{ratio:.2f}×",
                 "≤ 1.10×", verdict(ratio <= 1.1)))
    painted_p, painted_f = column(program, "painted_ms"), column(floor, "painted_ms")
    if painted_p and painted_f:
        ratio = median(painted_p) / median(start_f)
        rows.append(("start-up, exec to first sheet painted, against the floor mapped (ms)", spread(painted_p),
                     spread(start_f), f"{ratio:.2f}×", "≤ 1.10×", verdict(ratio <= 1.1)))
        rows.append(("  against the floor's own first picture (ms)", spread(painted_p), spread(painted_f),
                     f"{median(painted_p) / median(painted_f):.2f}×", "report", ""))
    cpu_p, cpu_f = column(program, "startup_cpu_ms"), column(floor, "startup_cpu_ms")
    rows.append(("  CPU time up to the map (ms)", spread(cpu_p), spread(cpu_f),
                 f"{median(cpu_p) / median(cpu_f):.2f}×", "report", ""))

    hwm_p, hwm_f = column(program, "hwm_kib"), column(floor, "hwm_kib")
    ratio = median(hwm_p) / median(hwm_f)
    rows.append(("peak RSS 1 s after the map (MiB)", spread(hwm_p, 1 / MIB), spread(hwm_f, 1 / MIB),
                 f"{ratio:.2f}×", "≤ 1.12×", verdict(ratio <= 1.12)))
    anon_p, anon_f = column(program, "anon_kib"), column(floor, "anon_kib")
    extra = (median(anon_p) - median(anon_f)) / MIB
    rows.append(("anonymous memory, RssAnon (MiB)", spread(anon_p, 1 / MIB), spread(anon_f, 1 / MIB),
                 f"+{extra:.2f} MiB", "≤ +2 MiB", verdict(extra <= 2)))

    def per_tick(runs):
        return [run["idle_cpu_ns"] / 1e3 / (run["idle_wall_ns"] / 1e8)
                for run in runs if "idle_cpu_ns" in run]

    idle_p, idle_f = per_tick(program), per_tick(floor)
    seconds = median([run["idle_wall_ns"] / 1e9 for run in program if "idle_wall_ns" in run])
    ratio = median(idle_p) / median(idle_f)
    rows.append((f"idle CPU per 100 ms tick, {len(idle_p)}×{seconds:.0f} s (µs)", spread(idle_p),
                 spread(idle_f), f"{ratio:.2f}×", "≤ 1.15×", verdict(ratio <= 1.15)))
    return rows, median(start_p), (data["catalogue_ms"], data.get("catalogue_cold_ms", []))


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, int(round(fraction * len(ordered))) - 1))]


def reaction_rows(results):
    with open(os.path.join(results, "reaction.json")) as source:
        data = json.load(source)
    program = [ms for values in data["program"].values() for ms in values]
    floor = [ms for values in data["floor"].values() for ms in values]
    rows = [(f"reaction, activation to new pixels, {len(program)} switches (ms)", spread(program), spread(floor),
             f"{median(program) / median(floor):.2f}×", "median ≤ 10 ms", verdict(median(program) <= 10)),
            ("  95th percentile (ms)", f"{percentile(program, 0.95):.1f}", f"{percentile(floor, 0.95):.1f}", "",
             "report", ""),
            ("  worst (ms)", f"{max(program):.1f}", f"{max(floor):.1f}", "", "≤ 30 ms", verdict(max(program) <= 30))]
    for name, values in data["program"].items():
        rows.append((f"  {name} alone (ms)", spread(values), spread(data["floor"][name]), "", "report", ""))
    return rows


# How long held modifiers wait before they narrow the list: ModifierHold's delay (core/modifier_hold.h).
HOLD_DELAY_MS = 250


def modifier_rows(results):
    with open(os.path.join(results, "modifiers.json")) as source:
        data = json.load(source)
    press, release = data["press"], data["release"]
    beyond = [ms - HOLD_DELAY_MS for ms in press]
    rows = [(f"held Ctrl, press to narrowed pixels, {len(press)} presses (ms)", spread(press), "—", "", "report", ""),
            (f"  beyond the {HOLD_DELAY_MS} ms wait: median (ms)", spread(beyond), "—", "", "≤ 10 ms",
             verdict(median(beyond) <= 10)),
            ("  beyond the wait: worst (ms)", f"{max(beyond):.1f}", "—", "", "≤ 30 ms", verdict(max(beyond) <= 30)),
            (f"held Ctrl, release to whole pixels, {len(release)} releases (ms)", spread(release), "—", "",
             "worst ≤ 30 ms", verdict(max(release) <= 30))]
    for hold, narrowed in sorted(data["flicker"].items(), key=lambda item: int(item[0])):
        flickered = [ms for ms in narrowed if ms > 0]
        shown = f"{len(flickered)} of {len(narrowed)}" + (f", {spread(flickered)} ms" if flickered else "")
        quick = int(hold) < HOLD_DELAY_MS
        rows.append((f"Ctrl+S, Ctrl held {hold} ms: rounds the list was narrowed", shown, "—", "",
                     "none" if quick else "report", verdict(not flickered) if quick else ""))
    return rows


def wine_reaction_rows(results):
    path = os.path.join(results, "reaction-wine.json")
    if not os.path.exists(path):
        try:
            with open(os.path.join(results, "reaction-wine.skipped")) as source:
                reason = source.read().strip()
        except FileNotFoundError:
            reason = "no figures"
        return [("reaction under Wine", f"not measured: {reason}", "—", "", "report", "")]
    with open(path) as source:
        data = json.load(source)
    program = [ms for values in data["program"].values() for ms in values]
    floor = [ms for values in data["floor"].values() for ms in values]
    # Wine tells the program of other programs' windows only at its poll: reported, not held to the targets.
    return [(f"reaction under Wine, activation to new pixels, {len(program)} switches (ms)", spread(program),
             spread(floor), f"{median(program) / median(floor):.2f}×", "report", ""),
            ("  95th percentile (ms)", f"{percentile(program, 0.95):.1f}", f"{percentile(floor, 0.95):.1f}", "",
             "report", ""),
            ("  worst (ms)", f"{max(program):.1f}", f"{max(floor):.1f}", "", "report", "")]


def wine_modifier_rows(results):
    path = os.path.join(results, "modifiers-wine.json")
    if not os.path.exists(path):
        try:
            with open(os.path.join(results, "modifiers-wine.skipped")) as source:
                reason = source.read().strip()
        except FileNotFoundError:
            reason = "no figures"
        return [("held Ctrl under Wine", f"not measured: {reason}", "—", "", "report", "")]
    with open(path) as source:
        data = json.load(source)
    press, release = data["press"], data["release"]
    beyond = [ms - HOLD_DELAY_MS for ms in press]
    return [(f"held Ctrl under Wine, press to narrowed pixels, {len(press)} presses (ms)", spread(press), "—", "",
             "report", ""),
            (f"  beyond the {HOLD_DELAY_MS} ms wait: median (ms)", spread(beyond), "—", "", "report", ""),
            ("  beyond the wait: worst (ms)", f"{max(beyond):.1f}", "—", "", "report", ""),
            (f"held Ctrl under Wine, release to whole pixels, {len(release)} releases (ms)", spread(release), "—",
             "", "report", ""),
            ("  worst (ms)", f"{max(release):.1f}", "—", "", "report", "")]


def rendering_rows(results):
    with open(os.path.join(results, "rendering.txt")) as source:
        text = source.read()
    warm, fresh = {}, {}
    for rows, kind, ms in re.findall(r"rendering\s+(\d+) rows(, new texts)?: [0-9.]+ ms per row \(([0-9.]+) ms\)", text):
        (fresh if kind else warm).setdefault(int(rows), []).append(float(ms))
    per_line = re.findall(r"rendering per line at (\d+) lines / at (\d+) lines: ([0-9.]+)", text)
    narrowings = re.findall(r"narrowing (\d+) (?:lines \(\d+ rows\)|rows) to their (\d+) Ctrl rows: ([0-9.]+) ms, "
                            r"widening back: ([0-9.]+) ms", text)
    small = [(float(n), float(w)) for lines, _, n, w in narrowings if lines == "40"]
    narrowing_growth = re.findall(r"narrowing per line at (\d+) lines / at (\d+) lines: ([0-9.]+)", text)
    limits = [float(ms) for ms in re.findall(r"rendering at the limits[^:]*: ([0-9.]+) ms", text)]
    shape = re.search(r"rendering at the limits, ([^:]*):", text)
    n = len(warm[30])
    growth = [float(ratio) for _, _, ratio in per_line]
    narrow_growth = [float(ratio) for _, _, ratio in narrowing_growth]
    big, base = per_line[0][0], per_line[0][1]
    narrow_big, narrow_base = narrowing_growth[0][0], narrowing_growth[0][1]
    ctrl = next(kept for lines, kept, _, _ in narrowings if lines == "40")
    narrow_ms = [ms for ms, _ in small]
    widen_ms = [ms for _, ms in small]
    return [(f"rendering, 30 rows, {n} runs (ms)", spread(warm[30], digits=2), "—", "", "< 3 ms",
             verdict(median(warm[30]) < 3)),
            (f"rendering, 300 rows, {n} runs (ms)", spread(warm[300]), "—", "", "< 25 ms",
             verdict(median(warm[300]) < 25)),
            ("  30 rows of texts never shown (ms)", spread(fresh[30], digits=2), "—", "", "report", ""),
            ("  300 rows of texts never shown (ms)", spread(fresh[300]), "—", "", "report", ""),
            (f"rendering per line, {big} lines vs {base}", spread(growth, digits=2), "—", "", "≤ 1.30",
             verdict(median(growth) <= 1.3)),
            (f"narrowing 40 rows to their {ctrl} Ctrl rows (ms)", spread(narrow_ms, digits=2), "—", "", "< 2 ms",
             verdict(median(narrow_ms) < 2)),
            ("  widening back to the 40 rows (ms)", spread(widen_ms, digits=2), "—", "", "< 2 ms",
             verdict(median(widen_ms) < 2)),
            (f"narrowing and widening per line, {narrow_big} lines vs {narrow_base}", spread(narrow_growth, digits=2),
             "—", "", "≤ 1.30", verdict(median(narrow_growth) <= 1.3)),
            (f"rendering at the limits, {shape.group(1) if shape else ''} (ms)", spread(limits), "—", "",
             "< 100 ms", verdict(median(limits) < 100))]


def catalogue_rows(results, startup_ms, shipped_runs):
    shipped, cold = shipped_runs
    samples = {}
    with open(os.path.join(results, "catalogue.txt")) as source:
        for line in source:
            fields = line.split()
            if fields and fields[0] == "sample":
                samples.setdefault(int(fields[1]), []).append(float(fields[2]))
            elif fields and fields[0] == "file_bytes":
                file_bytes = int(fields[1])
    per_file = {files: [ms * 1000 / files for ms in values] for files, values in samples.items()}
    ratio = median(per_file[1000]) / median(per_file[100])
    share = median(shipped) / startup_ms
    # A folder of 10,000 is read up to the limit of 1,000 files: per file read, against a folder of 1,000.
    far_ratio = median(samples[10000]) / median(samples[1000])
    small = f"catalogue per file, 40 files of {file_bytes} B (µs)"
    return [(small, spread(per_file[40]), "—", "", "report", ""),
            ("catalogue per file, 1,000 (the folder's limit) vs 100 files (µs)", spread(per_file[1000]),
             spread(per_file[100]) + " at 100", f"{ratio:.2f}×", "≤ 1.20×", verdict(ratio <= 1.2)),
            ("catalogue over 10,000 files, read up to the limit (ms)", spread(samples[10000], digits=1), "—", "",
             "report", ""),
            ("  per file read, 10,000 files (1,000 read) vs 1,000 (µs)",
             spread([ms * 1000 / 1000 for ms in samples[10000]]), spread(per_file[1000]) + " at 1,000",
             f"{far_ratio:.2f}×", "≤ 1.20×", verdict(far_ratio <= 1.2)),
            ("shipped catalogue, first build in a process (ms)", spread(shipped, digits=2), "—",
             f"{share * 100:.1f} % of start-up", "≤ 5 %", verdict(share <= 0.05))] + (
            [("the same without the cache of names, as at a first start (ms)", spread(cold, digits=2), "—",
              f"{median(cold) / startup_ms * 100:.1f} % of start-up", "report", "")] if cold else [])


def main():
    results = sys.argv[1]
    desktop, startup_ms, shipped = desktop_rows(results)
    rows = (desktop + reaction_rows(results) + modifier_rows(results) + wine_reaction_rows(results)
            + wine_modifier_rows(results) + rendering_rows(results) + catalogue_rows(results, startup_ms, shipped))
    header = ("cost", "program: median (min–max)", "floor / reference", "ratio", "target", "")
    table = [header] + rows
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    lines = ["| " + " | ".join(cell.ljust(width) for cell, width in zip(row, widths)) + " |" for row in table]
    lines.insert(1, "|" + "|".join("-" * (width + 2) for width in widths) + "|")
    text = "\n".join(lines)
    print(text)
    with open(os.path.join(results, "table.md"), "w") as out:
        out.write(text + "\n")
    missed = [row[0].strip() for row in rows if row[5] == "MISSED"]
    print(f"\n{len(missed)} target(s) missed" + (": " + "; ".join(missed) if missed else ""))


if __name__ == "__main__":
    main()
