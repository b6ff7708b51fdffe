"""The Python module timed against dividra-cli in the same run: every E192 pair as Results and as a NumPy array."""
import argparse
import statistics
import subprocess
import sys
import time

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--module-dir", required=True, help="the directory of the built module")
parser.add_argument("--cli", required=True, help="the built dividra-cli")
parser.add_argument("--runs", type=int, default=11)
args = parser.parse_args()
sys.path.insert(0, args.module_dir)

import dividra  # noqa: E402

try:
    import numpy  # noqa: F401,E402  the import is not part of to_numpy's time
except ImportError:
    numpy = None

# The all-fit query: E192 over 10..10M both ways, a window that holds every pair.
KEYWORDS = dict(vout=3.3, window=(0, 1e7), vref=0.8, series="E192", range=(10, "10M"))
COMMAND = [args.cli, "search", "--vout", "3.3", "--window", "0..1e7", "--vref", "0.8", "--series", "E192",
           "--range", "10..10M", "--format", "csv"]
SEARCH_RATIO = 1.5
TO_NUMPY_MS = 50


def cli_once():
    start = time.perf_counter()
    with open("/dev/null", "wb") as sink:
        subprocess.run(COMMAND, stdout=sink, check=True)
    return time.perf_counter() - start


def module_once():
    start = time.perf_counter()
    results = dividra.search(**KEYWORDS)
    searched = time.perf_counter() - start
    converted = None
    if numpy is not None:
        start = time.perf_counter()
        array = results.to_numpy()
        converted = time.perf_counter() - start
        assert len(array) == len(results)
    return searched, converted, len(results)


# By turns, so that a change in the machine's load falls on both alike.
cli_times, search_times, numpy_times = [], [], []
cli_once()
module_once()
for _ in range(args.runs):
    cli_times.append(cli_once())
    searched, converted, count = module_once()
    search_times.append(searched)
    if converted is not None:
        numpy_times.append(converted)

cli_ms = statistics.median(cli_times) * 1e3
search_ms = statistics.median(search_times) * 1e3
ratio = search_ms / cli_ms
print(f"dividra.search, {count} pairs (E192 x E192 over 10..10M, every pair fits), median of {args.runs} by turns:")
print(f"  floor: dividra-cli search ... --format csv > /dev/null  {cli_ms:7.1f} ms")
print(f"  dividra.search(...)                                   {search_ms:7.1f} ms"
      f"  {ratio:4.2f} x the floor (at most {SEARCH_RATIO}: {'met' if ratio <= SEARCH_RATIO else 'MISSED'})")
met = ratio <= SEARCH_RATIO
if numpy_times:
    numpy_ms = statistics.median(numpy_times) * 1e3
    worst_ms = max(numpy_times) * 1e3
    print(f"  Results.to_numpy()                                    {numpy_ms:7.1f} ms  (worst {worst_ms:.1f} ms;"
          f" at most {TO_NUMPY_MS} ms: {'met' if numpy_ms <= TO_NUMPY_MS else 'MISSED'})")
    met = met and numpy_ms <= TO_NUMPY_MS
else:
    print("  Results.to_numpy(): NumPy is not importable, not timed")
sys.exit(0 if met else 1)
