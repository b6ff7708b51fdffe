# Writes the type stub of the built module dividra from the module itself: the functions' text signatures and numpydoc types, the classes' pybind11 signatures.
import inspect
import re
import sys

HEADER = '''# The types of the module dividra, written from the module when it is built.
import os
import typing
from typing import Iterable, Iterator, Sequence, overload

import numpy

'''

# pybind11's own way of writing a type, and ours.
PYBIND_TYPES = [
    (re.compile(r"\bdividra\."), ""),
    (re.compile(r"\bList\["), "list["),
    (re.compile(r"\bTuple\["), "tuple["),
]
OPTIONAL = re.compile(r"\bOptional\[")


def python_type(text):
    """A pybind11 type as a stub writes it: Optional[X] as X | None, the module's names bare."""
    for pattern, replacement in PYBIND_TYPES:
        text = pattern.sub(replacement, text)
    while (match := OPTIONAL.search(text)) is not None:
        depth, end = 1, match.end()
        while depth:
            depth += {"[": 1, "]": -1}.get(text[end], 0)
            end += 1
        text = text[:match.start()] + text[match.end():end - 1] + " | None" + text[end:]
    return text


def split_top(text, separator=","):
    """The parts of a list of parameters, not split inside brackets."""
    parts, depth, current = [], 0, ""
    for c in text:
        depth += {"[": 1, "]": -1, "(": 1, ")": -1}.get(c, 0)
        if c == separator and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        parts.append(current.strip())
    return parts


def numpydoc_section(doc, title):
    """The lines of a numpydoc section, e.g. Parameters, up to the next one."""
    lines = doc.splitlines()
    for k in range(len(lines) - 1):
        if lines[k] == title and set(lines[k + 1]) == {"-"}:
            body = []
            for line in lines[k + 2:]:
                if line and not line.startswith(" ") and body and body[-1] == "":
                    break
                body.append(line)
            return body
    raise ValueError(f"no section {title} in {doc[:40]!r}")


def function_stub(name, function):
    doc = function.__doc__
    types = {}
    for line in numpydoc_section(doc, "Parameters"):
        if line and not line.startswith(" "):
            keyword, _, annotation = line.partition(" : ")
            types[keyword] = annotation
    returns = numpydoc_section(doc, "Returns")[0]
    parameters = []
    for parameter in inspect.signature(function).parameters.values():
        annotation = types[parameter.name]
        if parameter.default is None and not annotation.endswith("| None"):
            annotation += " | None"
        parameters.append(parameter.replace(annotation=annotation))
    # One parameter a line: search has forty.
    # The bare star stands before the first keyword-only parameter (combine's value comes first).
    listed = ""
    for k, p in enumerate(parameters):
        if p.kind == p.KEYWORD_ONLY and (k == 0 or parameters[k - 1].kind != p.KEYWORD_ONLY):
            listed += "    *,\n"
        listed += f"    {str(p).replace(chr(39), '')},\n"
    body = "\n".join("    " + line if line else line for line in doc.strip().splitlines())
    return f'def {name}(\n{listed}) -> {returns}:\n    """{body.strip()}\n    """\n'


SIGNATURE = re.compile(r"^(?:\d+\. )?(\w+)\((.*)\) -> (.+)$")


def method_stubs(name, method):
    """One stub a signature of a pybind11 method (with @overload where it has several)."""
    signatures = [m for m in (SIGNATURE.match(line) for line in method.__doc__.splitlines()) if m and m[1] == name]
    stubs = []
    for match in signatures:
        parameters = []
        for k, parameter in enumerate(split_top(match[2])):
            keyword, _, annotation = parameter.partition(": ")
            if k == 0:
                parameters.append("self")
            elif name in ("__eq__", "__ne__"):
                # Any object compares; one of another kind is not equal.
                parameters.append("other: object")
            else:
                parameters.append(f"{keyword}: {python_type(annotation)}")
        head = "    @overload\n" if len(signatures) > 1 else ""
        stubs.append(f"{head}    def {name}({', '.join(parameters)}) -> {python_type(match[3])}: ...\n")
    return stubs


def property_stub(name, prop):
    first = prop.fget.__doc__.splitlines()[0]
    returned = python_type(first.rsplit(" -> ", 1)[1])
    doc = (prop.__doc__ or "").strip()
    body = f'\n        """{doc}"""\n' if doc else " ...\n"
    return f"    @property\n    def {name}(self) -> {returned}:{body}"


# Pickling and construction are pybind11's, no part of the types.
SKIPPED = {"__init__", "__getstate__", "__setstate__", "__doc__", "__module__"}


def class_stub(name, cls):
    lines = [f"class {name}:\n", f'    """{cls.__doc__}"""\n' if cls.__doc__ else ""]
    for member, value in vars(cls).items():
        if member in SKIPPED:
            continue
        if isinstance(value, property):
            lines.append(property_stub(member, value))
        elif member == "__hash__" and value is None:
            lines.append("    __hash__: None  # type: ignore[assignment]\n")
        elif callable(value):
            lines.extend(method_stubs(member, value))
    return "".join(lines)


def stub(module):
    parts = [HEADER, f"__version__: str\n\n"]
    for name, value in sorted(vars(module).items()):
        if name.startswith("_"):
            continue
        if isinstance(value, type):
            parts.append("\n" + class_stub(name, value))
    for name, value in sorted(vars(module).items()):
        if not name.startswith("_") and callable(value) and not isinstance(value, type):
            parts.append("\n\n" + function_stub(name, value))
    return "".join(parts)


if __name__ == "__main__":
    import dividra

    text = stub(dividra)
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(text)
