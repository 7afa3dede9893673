#!/usr/bin/env python3
"""The Windows programs' figures under Wine, each against the Linux build in the same run.

    wine_figures.py RUNS LINUX_DUMP LINUX_BENCH WINDOWS_DUMP WINDOWS_VIEWER TIMING_EXE FILE

Run by bench/wine.sh, which builds the programs, makes FILE (the benchmark's large file) and a
Wine prefix with its server kept running, and sets WINE to the wine64 loader. The runs of the
Linux and the Windows programs are interleaved, RUNS of each, and each figure is the median.
Prints a line per figure as the benchmark does, then the figures as one Markdown table; ends with
status 1 when a program failed (a target not met is a figure, not a failure).
"""

import ctypes
import os
import resource
import statistics
import subprocess
import sys
import time


def fail(what):
    print("FAILED: " + what, file=sys.stderr)
    sys.exit(1)


PR_SET_THP_DISABLE = 41


def small_pages():
    """In a child before its exec: no transparent huge pages for it, so that its memory comes in
    4 KiB pages as a Windows program's does under Wine (Wine never asks for huge pages)."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_THP_DISABLE)")


def processor_seconds():
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    return used.ru_utime + used.ru_stime


def timed(argv, env=None, preexec=None):
    """Wall time and processor time (user and system) of one run, standard output to /dev/null.
    Under Wine the processor time is the program's process alone, without wineserver's."""
    cpu = processor_seconds()
    start = time.perf_counter()
    done = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, env=env, preexec_fn=preexec)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        fail("%s: status %d: %s" % (" ".join(argv), done.returncode, done.stderr.decode()))
    return seconds, processor_seconds() - cpu


def values(argv, env=None, preexec=None):
    """A program's "name=value ..." line, as numbers by name."""
    done = subprocess.run(argv, capture_output=True, stdin=subprocess.DEVNULL, env=env,
                          preexec_fn=preexec)
    if done.returncode != 0:
        fail("%s: status %d: %s%s" % (" ".join(argv), done.returncode, done.stdout.decode(),
                                      done.stderr.decode()))
    line = done.stdout.decode().strip().splitlines()[-1]
    return {k: float(v) for k, v in (field.split("=", 1) for field in line.split())}


def windows_path(path):
    done = subprocess.run(["winepath", "-w", path], capture_output=True, check=True)
    return done.stdout.decode().strip()


class Report:
    def __init__(self):
        self.rows = []

    def add(self, name, result, target="", met=None):
        line = "%s: %s" % (name, result)
        if met is not None:
            line += " (target %s: %s)" % (target, "met" if met else "NOT MET")
        print(line, flush=True)
        self.rows.append((name, result, target, met))

    def ratio(self, name, seconds, baseline, baseline_name, limit):
        r = seconds / baseline
        self.add(name, "%.1f ms, %.2f\u00d7 %s" % (seconds * 1000, r, baseline_name),
                 "\u2264 %g\u00d7 %s" % (limit, baseline_name), r <= limit)

    def plain(self, name, seconds):
        self.add(name, "%.1f ms" % (seconds * 1000))

    def table(self):
        print("\n| figure | result | target | met |\n|---|---|---|---|")
        for name, result, target, met in self.rows:
            shown = "\u2014" if met is None else ("met" if met else "**not met**")
            print("| %s | %s | %s | %s |" % (name, result, target or "\u2014", shown))
        targets = [met for *_, met in self.rows if met is not None]
        print("\n%d of %d targets met." % (sum(targets), len(targets)))


def main():
    if len(sys.argv) != 8:
        print(__doc__, file=sys.stderr)
        return 64
    runs = int(sys.argv[1])
    linux_dump, linux_bench, windows_dump, windows_viewer, timing, path = sys.argv[2:]
    wine = os.environ["WINE"]
    offscreen = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    win_file = windows_path(path)
    win_viewer = windows_path(windows_viewer)

    # The two dumps give the same bytes: the figures compare the same work.
    linux_out = subprocess.run([linux_dump, path, "0"], capture_output=True, check=True).stdout
    windows_out = subprocess.run([wine, windows_dump, win_file, "0"], capture_output=True,
                                 check=True).stdout
    if linux_out != windows_out:
        fail("quorvel-dump.exe's output differs from quorvel-dump's")
    rows = linux_out.count(b"\n")

    # One untimed round first: a fresh prefix's first programs fill Wine's caches (its fonts,
    # its windows' classes), which no later start pays again.
    values([linux_bench, "--figure", "viewer-steps", path], offscreen)
    values([wine, timing, win_viewer, win_file])

    dumps = {"linux": [], "windows": [], "wine-start": [], "linux-small-pages": []}
    cpu = {"linux": [], "windows": [], "linux-small-pages": []}
    steps = {"linux-open": [], "linux-show": [], "linux-small-open": [], "linux-small-show": [],
             "windows-desktop": [], "windows-start": [], "windows-open": [], "windows-show": [],
             "windows-started": []}
    for _ in range(runs):
        for side, argv, preexec in (("linux", [linux_dump, path, "0"], None),
                                    ("windows", [wine, windows_dump, win_file, "0"], None),
                                    ("linux-small-pages", [linux_dump, path, "0"], small_pages)):
            seconds, used = timed(argv, preexec=preexec)
            dumps[side].append(seconds)
            cpu[side].append(used)
        dumps["wine-start"].append(timed([wine, windows_dump, "--version"])[0])
        q = values([linux_bench, "--figure", "viewer-steps", path], offscreen)
        small = values([linux_bench, "--figure", "viewer-steps", path], offscreen, small_pages)
        w = values([wine, timing, win_viewer, win_file])
        for name, shown in (("Qt viewer", q["rows"]), ("Qt viewer in 4 KiB pages", small["rows"]),
                            ("Windows viewer", w["rows"])):
            if int(shown) != rows:
                fail("the %s showed %d rows, not the big table's %d" % (name, shown, rows))
        steps["linux-open"].append(q["open-seconds"])
        steps["linux-show"].append(q["show-seconds"])
        steps["linux-small-open"].append(small["open-seconds"])
        steps["linux-small-show"].append(small["show-seconds"])
        steps["windows-desktop"].append(w["desktop"])
        steps["windows-start"].append(w["start"])
        steps["windows-open"].append(w["open"])
        steps["windows-show"].append(w["show"])
        steps["windows-started"].append(w["started"])
        print("run: " + " ".join("%s=%.1f" % (k, v[-1] * 1000)
                                 for k, v in {**dumps, **steps}.items()), flush=True)

    med = {k: statistics.median(v) for k, v in {**dumps, **steps}.items()}
    both = statistics.median(a + b for a, b in zip(steps["linux-open"], steps["linux-show"]))
    windows_both = statistics.median(
        a + b for a, b in zip(steps["windows-open"], steps["windows-show"]))
    small_both = statistics.median(
        a + b for a, b in zip(steps["linux-small-open"], steps["linux-small-show"]))

    report = Report()
    report.add("runs", "%d of each, interleaved, medians; the big table %d rows, %.1f MB file"
               % (runs, rows, os.path.getsize(path) / (1 << 20)))
    report.plain("baseline: quorvel-dump (Linux) of the big table to /dev/null", med["linux"])
    report.ratio("quorvel-dump.exe of the big table to /dev/null, under Wine", med["windows"],
                 med["linux"], "Linux's", 1.5)
    report.plain("for comparison, quorvel-dump.exe --version under Wine (a program's start)",
                 med["wine-start"])
    linux_cpu = statistics.median(cpu["linux"])
    windows_cpu = statistics.median(cpu["windows"])
    report.add("for comparison, the dumps' processor time (user + system; under Wine without "
               "wineserver's)", "%.1f ms under Wine, %.1f ms on Linux, %.2f\u00d7"
               % (windows_cpu * 1000, linux_cpu * 1000, windows_cpu / linux_cpu))
    report.add("for comparison, quorvel-dump (Linux) with its memory in 4 KiB pages, as under "
               "Wine (transparent huge pages disabled for it)", "%.1f ms, processor time %.1f ms; "
               "quorvel-dump.exe %.2f\u00d7 that" % (
                   med["linux-small-pages"] * 1000,
                   statistics.median(cpu["linux-small-pages"]) * 1000,
                   med["windows"] / med["linux-small-pages"]))
    report.plain("baseline: Qt viewer (offscreen), File > Open of the large file, painted",
                 med["linux-open"])
    report.plain("baseline: Qt viewer (offscreen), the big table chosen, painted",
                 med["linux-show"])
    report.ratio("Windows viewer under Wine: the large file dropped on it, until its path shows, "
                 "painted", med["windows-open"], med["linux-open"], "the Qt viewer's File > Open",
                 1.5)
    report.ratio("Windows viewer under Wine: the big table chosen, until the path shows again, "
                 "painted", med["windows-show"], med["linux-show"], "the Qt viewer's", 1.5)
    report.ratio("Windows viewer under Wine: open the large file and show its big table",
                 windows_both, both, "the Qt viewer's", 1.5)
    report.add("for comparison, the Qt viewer with its memory in 4 KiB pages, as under Wine: "
               "File > Open, the big table chosen, both",
               "%.1f ms, %.1f ms, %.1f ms; the Windows viewer's both %.2f\u00d7 that"
               % (med["linux-small-open"] * 1000, med["linux-small-show"] * 1000,
                  small_both * 1000, windows_both / small_both))
    report.plain("for comparison, the Windows viewer started with the file on its command line "
                 "until its path shows (start included)", med["windows-started"])
    report.plain("for comparison, the Windows viewer started without a file until Ready",
                 med["windows-start"])
    report.plain("not timed: the timing program's own first window (Wine's desktop started "
                 "again)", med["windows-desktop"])
    report.table()
    return 0


if __name__ == "__main__":
    sys.exit(main())
