# Ctrl+C during a long call: a KeyboardInterrupt from inside it, not when it returns minutes later.
import json
import os
import signal
import subprocess
import sys
import threading

import pytest

PRESET = {"regulators": [{"name": "SLOW1", "kind": "feedback", "vref": {"min": 1.24, "typ": 1.25, "max": 1.26}}]}

# Each call reads its preset from a pipe, so the signal is sent once it runs inside the module;
# each would keep it busy for minutes.
CALLS = [
    pytest.param("dividra.forward(r1='3k', r2='1k', regulator='SLOW1', tol=1, stats=True, window=(4.9, 5.1), "
                 "samples=10**9, regulators=PIPE)", id="forward-yield"),
    pytest.param("dividra.search(vout=5, vout_tol=2, regulator='SLOW1', series='E96', tol=1, fit='rss', "
                 "min_yield=99, limit=5, samples=10**9, regulators=PIPE)", id="search-min-yield"),
    # Spreads this wide test the band of each of trillions of pairs of two parts.
    pytest.param("dividra.search(vout=3.3, vout_tol=40, regulator='SLOW1', series='E192', range=(1, 1e9), leg='any', "
                 "tol=30, fit='rss', limit=5, regulators=PIPE)", id="search-each-pair"),
]

CHILD = """
import sys
import dividra
PIPE = sys.argv[1]
try:
    {call}
    print("returned")
except KeyboardInterrupt:
    print("interrupted")
"""


@pytest.mark.parametrize("call", CALLS)
def test_ctrl_c_ends_a_running_call(tmp_path, call):
    pipe = tmp_path / "presets.json"
    os.mkfifo(pipe)
    child = subprocess.Popen([sys.executable, "-c", CHILD.format(call=call), str(pipe)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    # Should the child end before it opens the pipe, the open below must not wait for ever.
    def unblock():
        child.wait()
        os.close(os.open(pipe, os.O_RDONLY | os.O_NONBLOCK))

    threading.Thread(target=unblock, daemon=True).start()
    try:
        # The open returns once the child has opened its end, inside the call.
        with open(pipe, "w") as presets:
            json.dump(PRESET, presets)
    except BrokenPipeError:
        pass
    child.send_signal(signal.SIGINT)
    out, err = child.communicate()
    assert out == "interrupted\n", err
