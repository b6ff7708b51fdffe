# The built dividra-cli for the tests that hold the module against it.
import csv
import io
import os
import subprocess

import pytest


class Cli:
    def __init__(self, program):
        self.program = program

    def run(self, *args):
        done = subprocess.run([self.program, *args], capture_output=True, text=True, check=False)
        return done.returncode, done.stdout, done.stderr

    def csv(self, *args):
        code, out, err = self.run(*args, "--format", "csv")
        assert code in (0, 1), err
        return list(csv.DictReader(io.StringIO(out)))

    def error(self, *args):
        """The one-line message of a refused command line, without the program's name."""
        code, out, err = self.run(*args)
        assert code == 2 and out == "", (code, out, err)
        prefix = "dividra-cli: "
        assert err.startswith(prefix) and err.endswith("\n")
        return err[len(prefix):-1]


# Under AddressSanitizer a failed new ends the process instead of raising bad_alloc.
SANITIZED = "libasan" in os.environ.get("LD_PRELOAD", "")


@pytest.fixture(scope="session")
def cli():
    program = os.environ.get("DIVIDRA_CLI")
    if not program:
        pytest.fail("DIVIDRA_CLI names no dividra-cli to compare with (ctest sets it)")
    return Cli(program)
