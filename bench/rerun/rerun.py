#!/usr/bin/env python3
"""Runs one bench program several times, one run after another, pinned to one
core, as the figures in docs/architecture.md are taken, and sums its ratios up.

    bench/rerun/rerun.py [--runs 7] [--core 7] -- BENCH [ARGUMENTS...]

Before and after each run the one-minute load is read, and over the run the
share of the core that went to other processes (from /proc/stat: the core's
busy time less the run's own processor time), so that a figure can say how
quiet its core was. Each ratio the bench prints is gathered by its line: the
processor time's ratio (what the docs quote) and the wall clock's, and printed
as median (min-max) over the runs with the tolerance the runs show: the
largest distance of a run from the median, as a share of the median. Every
run's output is kept in full beside the summary (--log)."""
import argparse, os, re, resource, subprocess, sys, time

p = argparse.ArgumentParser()
p.add_argument('--runs', type=int, default=7)
p.add_argument('--core', type=int, default=7)
p.add_argument('--log', default=None, help='file for every run\'s output')
p.add_argument('command', nargs=argparse.REMAINDER)
a = p.parse_args()
command = a.command[1:] if a.command[:1] == ['--'] else a.command
if not command:
    sys.exit('no bench given')


def load():
    with open('/proc/loadavg') as f:
        return float(f.read().split()[0])


def core_ticks(core):
    """The core's busy and total ticks since boot."""
    with open('/proc/stat') as f:
        for line in f:
            if line.startswith(f'cpu{core} '):
                v = [int(x) for x in line.split()[1:]]
                idle = v[3] + v[4]
                return sum(v[:8]) - idle, sum(v[:8])
    sys.exit(f'no core {core}')


# The ratio lines, in the benches' own wording, gathered by their label:
#   veces.h:  "<label>  wall ms ... ratio W" then "   cpu ms ... ratio C"; a
#             further baseline of the same side: "   wall ms ... <baseline> ... ratio W"
#   storage:  "<label>  generated ... ratio W (... processor time ratio C)"
#   import:   "<label>: ... ratio wall W, processor C" and "parts: ... whole wizard ... ratio P)"
def ratios(out):
    found = {}
    label = main = None
    for line in out.splitlines():
        if 'ratio' not in line:
            continue
        both = re.search(r'wall ([0-9.]+), processor ([0-9.]+)', line)
        if both:
            label = line.split(':')[0].strip()
            found[label] = {'wall': float(both.group(1)), 'cpu': float(both.group(2))}
            continue
        if line.startswith('parts:'):
            m = re.search(r'whole wizard .*ratio ([0-9.]+)', line)
            if m:
                found['whole wizard'] = {'cpu': float(m.group(1))}
            continue
        r = re.findall(r'ratio ([0-9.]+)', line)
        if not r:
            continue
        if ' cpu ms ' in line and label:
            found.setdefault(label, {})['cpu'] = float(r[-1])
            continue
        head = re.split(r'\s{2,}| wall ms| cpu ms| generated ', line.strip())[0].strip()
        if not head or head.startswith('wall ms'):
            base = re.search(r'\)\s+(.+?)\s+[0-9.]+ \(', line)
            label = f'{main} against {base.group(1) if base else "another baseline"}'
        else:
            label = main = head
        found.setdefault(label, {})['wall'] = float(r[0])
        if 'processor time ratio' in line:
            found[label]['cpu'] = float(r[-1])
    return found


tick = os.sysconf('SC_CLK_TCK')
runs = []
log = open(a.log, 'w') if a.log else None
for i in range(a.runs):
    before = load()
    busy0, total0 = core_ticks(a.core)
    own0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    r = subprocess.run(['taskset', '-c', str(a.core)] + command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True)
    took = time.monotonic() - start
    own1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    busy1, total1 = core_ticks(a.core)
    after = load()
    own = (own1.ru_utime + own1.ru_stime) - (own0.ru_utime + own0.ru_stime)
    others = max(0.0, (busy1 - busy0) / tick - own) / max(1e-9, (total1 - total0) / tick)
    if r.returncode != 0:
        sys.exit(f'run {i + 1} ended {r.returncode}:\n{r.stdout}')
    found = ratios(r.stdout)
    runs.append(found)
    print(f'run {i + 1}: {took:.1f} s, load {before:.1f}-{after:.1f}, others on core {a.core}: {others:.0%}',
          flush=True)
    if log:
        log.write(f'=== run {i + 1}: load {before:.1f}-{after:.1f}, others on core {a.core} {others:.0%}\n')
        log.write(r.stdout)
        log.flush()


def median(v):
    s = sorted(v)
    return s[len(s) // 2] if len(s) % 2 else (s[len(s) // 2 - 1] + s[len(s) // 2]) / 2


print(f'{len(runs)} runs of {" ".join(command)}, on core {a.core}: median (min-max) ±tolerance')
for label in runs[0]:
    parts = []
    for kind in ('cpu', 'wall'):
        v = [r[label][kind] for r in runs if label in r and kind in r[label]]
        if not v:
            continue
        m = median(v)
        tol = max(abs(x - m) for x in v) / m
        parts.append(f'{kind} {m:.2f} ({min(v):.2f}-{max(v):.2f}) ±{tol:.0%}')
    print(f'  {label}: ' + '; '.join(parts))
