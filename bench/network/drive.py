#!/usr/bin/env python3
"""Runs the network benchmark's rounds (bench/network/run sets up the model and calls this).

Each program runs as a child in the client namespace with a fresh HOME and catalogue, bounded in time.
Figures per run: page 1 and all ten loaded as the program reports them (Qt's loadFinished), the last load
event as the pages report it to the engines, the longest stall of the program's main thread while the pages
loaded (StallMeter), and new connections from the engines' logs: before the
command (while the keyword is typed), in the first search or 群开, and in the second search.
Printed: medians and ranges (lowest-highest) of the measured rounds, then ratios of medians.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--scratch", required=True)
parser.add_argument("--client", required=True)
parser.add_argument("--bin", required=True)
parser.add_argument("--net", required=True)
parser.add_argument("--latency", type=int, default=50)
parser.add_argument("--minute", type=int, default=60)
parser.add_argument("--runs", type=int, default=3)
parser.add_argument("--type-ms", type=int, default=1000)
parser.add_argument("--compare", action="append", default=[])
parser.add_argument("--flags", default="")
options = parser.parse_args()

scratch = options.scratch
keyword = open(scratch + "/keyword.txt", encoding="utf-8").read().strip()
addresses = open(scratch + "/addresses.txt").read().split()
rules = ",".join("MAP e%d.test %s.%d" % (i, options.net, 10 + i) for i in range(1, 11))
engine_args = ["--webEngineArgs", "--ignore-certificate-errors", "--host-resolver-rules=" + rules] + \
    options.flags.split()
run_limit = options.minute + 180
page_paths = sorted(a[a.index("/", len("https://")):] for a in addresses)


class Logs:
    """The ten engines' logs, read on from where the last reading ended."""

    def __init__(self):
        self.offsets = {}

    def read_new(self):
        lines = []
        for i in range(1, 11):
            path = "%s/e%d.log" % (scratch, i)
            with open(path, "rb") as f:
                f.seek(self.offsets.get(i, 0))
                data = f.read()
            complete = data[: data.rfind(b"\n") + 1]
            self.offsets[i] = self.offsets.get(i, 0) + len(complete)
            for line in complete.decode("utf-8", "replace").splitlines():
                fields = line.split(" ", 3)
                if len(fields) >= 3 and fields[1] in ("conn", "req"):
                    lines.append((int(fields[0]), i, fields[1], fields[3] if len(fields) > 3 else ""))
        return sorted(lines)


logs = Logs()


def figures_of(output):
    figures = {}
    for token in output.split():
        key, _, value = token.partition("=")
        try:
            figures[key] = float(value)
        except ValueError:
            pass
    return figures


def run(name, argv):
    home = "%s/home-%s" % (scratch, name)
    work = "%s/work-%s" % (scratch, name)
    shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(scratch + "/work", work)
    os.makedirs(home)
    environment = {k: v for k, v in os.environ.items() if k != "QTWEBENGINE_CHROMIUM_FLAGS"}
    environment.update(HOME=home, XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
                       XDG_CONFIG_HOME=home + "/config", QTWEBENGINE_DISABLE_SANDBOX="1")
    environment.setdefault("QT_QPA_PLATFORM", "offscreen")
    logs.read_new()
    launch = time.monotonic_ns()
    try:
        done = subprocess.run(["ip", "netns", "exec", options.client] + argv + engine_args, cwd=work,
                              env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=run_limit)
    except subprocess.TimeoutExpired:
        print("%s: no result in %d s" % (name, run_limit), file=sys.stderr)
        return None
    lines = logs.read_new()
    if done.returncode != 0:
        print("%s failed (%d): %s" % (name, done.returncode, done.stderr.decode(errors="replace")[-1500:]),
              file=sys.stderr)
        return None
    figures = figures_of(done.stdout.decode(errors="replace"))
    if "t0_ns" not in figures:
        print("%s printed no figures" % name, file=sys.stderr)
        return None
    return measure(name, figures, lines, launch)


def searched(lines, start, end):
    """The page requests and load events the engines saw between start and end."""
    pages = sorted(path for t, _, kind, path in lines if kind == "req" and start <= t < end
                   and path.split(" ")[-1].startswith("/e"))
    loads = [t for t, _, kind, path in lines if kind == "req" and start <= t < end
             and path.split(" ")[-1].startswith("/loaded?")]
    return [p.split(" ")[-1] for p in pages], loads


def connections(lines, start, end):
    return sum(1 for t, _, kind, _ in lines if kind == "conn" and start <= t < end)


def measure(name, figures, lines, launch):
    """One run's searches: the first (the only one without --again) and the second."""
    result = {}
    t_end = lines[-1][0] + 1 if lines else launch
    spans = []
    if "first_t0_ns" in figures:
        spans.append(("first", int(figures["first_t0_ns"]), int(figures["t0_ns"]),
                      figures["first_search_ms"], figures["first_current_ms"], figures.get("first_stall_ms")))
        spans.append(("second", int(figures["t0_ns"]), t_end, figures["search_ms"], figures["current_ms"],
                      figures.get("stall_ms")))
    else:
        spans.append(("first", int(figures["t0_ns"]), t_end, figures["search_ms"], figures["current_ms"],
                      figures.get("stall_ms")))
    for label, start, end, all_ms, page1_ms, stall_ms in spans:
        pages, loads = searched(lines, start, end)
        if pages != page_paths or len(loads) < len(page_paths):
            print("%s (%s search): the engines did not see exactly the ten pages and their load events "
                  "(%d pages, %d load events)" % (name, label, len(pages), len(loads)), file=sys.stderr)
            return None
        result[label] = {
            "all ten": all_ms,
            "page 1": page1_ms,
            "load event": (max(loads) - start) / 1e6,
            "new conns": connections(lines, start, end),
        }
        if stall_ms is not None:
            result[label]["UI stall"] = stall_ms
    result["first"]["conns before"] = connections(lines, launch, spans[0][1])
    return result


programs = [("Tobrin", options.bin + "/tobrin_search")]
for compare in options.compare:
    label, _, path = compare.partition("=")
    programs.append((label, path))

samples = {}


def add(row, result):
    if result is None:
        samples.setdefault(row, {}).setdefault("failed", []).append(1)
        return
    for key, value in result.items():
        samples.setdefault(row, {}).setdefault(key, []).append(value)


def tobrin_runs(label, program, counted):
    both = run(label + "-search", [program, keyword, "search", "--type-ms", str(options.type_ms),
                                   "--again", str(options.minute)])
    everything = run(label + "-open-all", [program, keyword, "open-all"])
    if counted:
        add(label + " first search (typed)", both and both["first"])
        add(label + " second search", both and both["second"])
        add(label + " 群开", everything and everything["first"])


def bare_runs(counted):
    both = run("bare", [options.bin + "/bare_search", "--prepared", "--again", str(options.minute)] + addresses)
    if counted:
        add("bare first search", both and both["first"])
        add("bare second search", both and both["second"])


print("Ten HTTPS engines across links delayed %d ms each way (round trip %d ms), second search %d s after "
      "the first, keyword typed over %d ms, %d measured rounds after one warm-up round%s"
      % (options.latency, 2 * options.latency, options.minute, options.type_ms, options.runs,
         ", more switches: " + options.flags if options.flags else ""), flush=True)
for round_number in range(options.runs + 1):
    counted = round_number > 0
    # Who goes first turns round by round, so no program always runs on a machine another has just warmed.
    order = [lambda p=p: tobrin_runs(p[0], p[1], counted) for p in programs] + [lambda: bare_runs(counted)]
    shift = round_number % len(order)
    for step in order[shift:] + order[:shift]:
        step()
    print("round %d of %d done" % (round_number, options.runs), file=sys.stderr, flush=True)

columns = ["page 1", "all ten", "load event", "UI stall", "conns before", "new conns"]


def cell(values):
    if not values:
        return "-"
    middle = statistics.median(values)
    if isinstance(values[0], int):
        return "%g (%d-%d)" % (middle, min(values), max(values))
    return "%.0f (%.0f-%.0f)" % (middle, min(values), max(values))


print("\nmedians (lowest-highest), ms from Return / the command; UI stall: the longest the main thread was "
      "busy meanwhile; connections from the engines' logs")
print("%-30s" % "" + "".join("%-18s" % c for c in columns) + "runs")
for row, values in samples.items():
    print("%-30s" % row + "".join("%-18s" % cell(values.get(c, [])) for c in columns)
          + "%d" % len(values.get("page 1", [])) + ("  (%d failed)" % len(values["failed"])
                                                    if "failed" in values else ""))
print()


def ratio(a, b):
    if a in samples and b in samples and samples[a].get("page 1") and samples[b].get("page 1"):
        print("%s / %s:  page 1 %.2f  all ten %.2f" % (
            a, b, statistics.median(samples[a]["page 1"]) / statistics.median(samples[b]["page 1"]),
            statistics.median(samples[a]["all ten"]) / statistics.median(samples[b]["all ten"])))


for label, _ in programs:
    ratio(label + " first search (typed)", "bare first search")
    ratio(label + " second search", "bare second search")
    ratio(label + " 群开", "bare first search")
for label, _ in programs[1:]:
    ratio("Tobrin second search", label + " second search")
    ratio("Tobrin first search (typed)", label + " first search (typed)")
