#!/usr/bin/env python3
"""The game's frame beside the peer scene's, on one core, in one run.

Runs bench_game's first-map frames and the Godot 3 rebuild of the first map
(bench/peer/godot, made from a dump of the running game; see
bench/peer/README.md) alternately on the same core, a few rounds, and prints
each variant's median frame time, the ratio peer / game against the goal and
the machine's load average before and after. Installs Debian's godot3-server on first use (with sudo when
not root); the build and the tests never need it.

    tools/peer_bench.py [--core N] [--rounds N] [--build DIR] [--peer DIR]

Exit status 0 when every ratio meets its goal, 1 when one does not, 2 when a
program could not run.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, bench_game benchmark, peer options, goal for peer / game
VARIANTS = [
    ("walking, view ray", "BM_FirstMapFrameWalkingWithViewRay", ["ray=1", "agents=0"], 5.0),
    ("walking, no ray", "BM_FirstMapFrameWalkingAndLooking", ["ray=0", "agents=0"], None),
    ("standing", "BM_FirstMapFrameStanding", ["ray=1", "agents=0", "stand=1"], 3.0),
    ("walking, view ray, 10 agents", "BM_FirstMapFrameWalkingWithTenAgents", ["ray=1", "agents=10"], 10.0),
]


def ensure_godot():
    exe = shutil.which("godot3-server")
    if exe:
        return exe
    print("peer_bench: installing godot3-server (Debian) for the peer scene", flush=True)
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends", "godot3-server"],
                   check=False, env=env, stdout=subprocess.DEVNULL)
    return shutil.which("godot3-server")


def run_game(bench, core, name, min_time):
    out = subprocess.run(["taskset", "-c", str(core), bench, "--benchmark_filter=^" + name + "$",
                          "--benchmark_min_time=%g" % min_time, "--benchmark_format=json"],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("bench_game failed: " + out.stderr[-400:])
    data = json.loads(out.stdout)
    for b in data["benchmarks"]:
        if b["name"] == name:
            if b.get("error_occurred"):
                raise RuntimeError(name + ": " + b.get("error_message", "error"))
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            # Wall-clock time, as the peer scene measures its own frames.
            return b["real_time"] * scale, b.get("allocs_per_frame", 0.0)
    raise RuntimeError(name + " did not run")


def run_peer(godot, core, peer, opts):
    out = subprocess.run(["taskset", "-c", str(core), godot, "--path", peer, "-s", "bench_map1.gd",
                          "--fixed-fps", "60", "--"] + opts, capture_output=True, text=True)
    m = re.search(r"median us/frame=([0-9.]+)", out.stdout)
    if not m:
        raise RuntimeError("the peer scene printed no median:\n" + out.stdout[-400:] + out.stderr[-400:])
    return float(m.group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--core", type=int, default=2)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--peer", default=os.path.join(ROOT, "bench", "peer", "godot"))
    ap.add_argument("--min-time", type=float, default=2.0, help="seconds of timed frames per game run")
    ap.add_argument("--only", help="run the variants whose name contains this")
    args = ap.parse_args()

    bench = os.path.join(args.build, "bench_game")
    if not os.access(bench, os.X_OK):
        print("peer_bench: no %s (make build first)" % bench, file=sys.stderr)
        return 2
    if not os.path.isfile(os.path.join(args.peer, "bench_map1.gd")):
        print("peer_bench: no peer scene in %s" % args.peer, file=sys.stderr)
        return 2
    godot = ensure_godot()
    if not godot:
        print("peer_bench: godot3-server is not installed and could not be", file=sys.stderr)
        return 2

    variants = [v for v in VARIANTS if not args.only or args.only in v[0]]
    load_before = os.getloadavg()
    game = {v[0]: [] for v in variants}
    peer = {v[0]: [] for v in variants}
    allocs = {}
    try:
        for r in range(args.rounds):
            for name, bm, opts, _ in variants:
                # Game and peer back to back on the same core, so both see the
                # same load on the machine.
                t, a = run_game(bench, args.core, bm, args.min_time)
                game[name].append(t)
                allocs[name] = max(allocs.get(name, 0.0), a)
                peer[name].append(run_peer(godot, args.core, args.peer, opts))
                print("round %d  %-30s game %7.2f us  peer %7.2f us" % (r + 1, name, t, peer[name][-1]), flush=True)
    except RuntimeError as e:
        print("peer_bench: %s" % e, file=sys.stderr)
        return 2

    print()
    load_after = os.getloadavg()
    print("core %d, %d rounds, medians (us per frame); load average %.2f %.2f %.2f before, %.2f %.2f %.2f after"
          % ((args.core, args.rounds) + tuple(load_before) + tuple(load_after)))
    print("%-30s %9s %9s %8s %6s %s" % ("variant", "game", "peer", "ratio", "goal", "allocs/frame"))
    ok = True
    for name, _, _, goal in variants:
        g = statistics.median(game[name])
        p = statistics.median(peer[name])
        ratio = p / g
        verdict = ""
        if goal is not None:
            met = ratio >= goal
            ok = ok and met
            verdict = "%5.1fx %s" % (goal, "met" if met else "NOT MET")
        else:
            verdict = "     -"
        print("%-30s %9.2f %9.2f %7.2fx %s %g" % (name, g, p, ratio, verdict, allocs[name]))
        if allocs[name] != 0:
            ok = False
            print("  the game allocated on the heap in steady state")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
