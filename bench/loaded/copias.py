#!/usr/bin/env python3
"""Runs tests of the suite many at once on one processor, as a loaded shared
machine would run them: `copies` workers pinned to one core, each running every
named test once, each in its own order, so that about `copies` of those tests
run at any moment and each test runs `copies` times. A test passes or fails as
ctest would judge it (its exit status; a skip counts as a pass).

    bench/loaded/copias.py BUILD_DIR [--core N] [--copies 8] REGEX...

REGEX: Python regular expressions matched against the whole ctest name."""
import argparse, json, os, re, subprocess, sys, threading, time

p = argparse.ArgumentParser()
p.add_argument('build')
p.add_argument('--core', type=int, default=0)
p.add_argument('--copies', type=int, default=8)
p.add_argument('patterns', nargs='+')
a = p.parse_args()

shown = json.loads(subprocess.run(['ctest', '--test-dir', a.build, '--show-only=json-v1'],
                                  capture_output=True, text=True, check=True).stdout)
tests = []
for t in shown['tests']:
    if not any(re.fullmatch(x, t['name']) for x in a.patterns):
        continue
    props = {q['name']: q['value'] for q in t.get('properties', [])}
    if props.get('DISABLED'):
        continue
    env = dict(os.environ)
    for kv in props.get('ENVIRONMENT', []):
        k, _, v = kv.partition('=')
        env[k] = v
    tests.append((t['name'], t['command'], props.get('WORKING_DIRECTORY', a.build), env))
if not tests:
    sys.exit('no test matches')

results = {name: [] for name, *_ in tests}
lock = threading.Lock()

def worker(i):
    order = tests[i % len(tests):] + tests[:i % len(tests)]
    for name, command, cwd, env in order:
        start = time.monotonic()
        r = subprocess.run(['taskset', '-c', str(a.core)] + command, cwd=cwd, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        with lock:
            results[name].append((r.returncode, time.monotonic() - start, r.stdout[-3000:]))

threads = [threading.Thread(target=worker, args=(i,)) for i in range(a.copies)]
begun = time.monotonic()
for t in threads: t.start()
for t in threads: t.join()
failed = 0
for name, runs in sorted(results.items()):
    bad = [r for r in runs if r[0] != 0]
    failed += len(bad)
    print(f'{name}: {len(runs) - len(bad)} of {len(runs)} passed, '
          f'{min(r[1] for r in runs):.1f}-{max(r[1] for r in runs):.1f} s')
    for r in bad:
        print(f'  exit {r[0]}:\n' + r[2].decode(errors='replace'))
print(f'{len(tests)} tests, {a.copies} copies each on core {a.core}: {failed} failures, '
      f'{time.monotonic() - begun:.0f} s in all')
sys.exit(1 if failed else 0)
