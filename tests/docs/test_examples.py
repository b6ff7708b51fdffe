# The examples of README.md and docs/*.md run as they are written and give what the page shows.
import doctest
import os
import pathlib
import re
import shlex
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGES = [ROOT / "README.md", *sorted((ROOT / "docs").glob("*.md"))]
BLOCK = re.compile(r"^```(console|pycon)\n(.*?)^```", re.S | re.M)


def blocks(kind):
    for page in PAGES:
        for match in BLOCK.finditer(page.read_text(encoding="utf-8")):
            if match.group(1) == kind:
                line = page.read_text(encoding="utf-8")[: match.start()].count("\n") + 1
                yield pytest.param(match.group(2), id=f"{page.relative_to(ROOT)}:{line}")


def commands(block):
    """Each '$ ' command of a console block (continued by a trailing backslash) and the lines it prints."""
    found = []
    for line in block.splitlines():
        if line.startswith("$ "):
            found.append([line[2:], []])
        elif found and found[-1][0].endswith("\\"):
            found[-1][0] = found[-1][0][:-1] + " " + line.strip()
        elif found:
            found[-1][1].append(line)
    return found


@pytest.mark.parametrize("block", blocks("console"))
def test_console_examples_print_what_the_page_shows(block):
    programs = {"dividra-cli": os.environ["DIVIDRA_CLI"]}
    for command, shown in commands(block):
        argv = shlex.split(command)
        assert argv[0] in programs, f"an example of an unknown program: {command}"
        done = subprocess.run([programs[argv[0]], *argv[1:]], capture_output=True, text=True, check=False)
        assert done.returncode == 0, (command, done.stderr)
        assert done.stdout.splitlines() == shown, command


@pytest.mark.parametrize("block", blocks("pycon"))
def test_python_examples_print_what_the_page_shows(block):
    pytest.importorskip("dividra")
    test = doctest.DocTestParser().get_doctest(block, {}, "example", None, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    report = []
    runner.run(test, out=report.append)
    assert runner.failures == 0, "".join(report)
