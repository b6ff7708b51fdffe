# The installed type stub against the module: the same names, the same parameters, the command line's options as keywords.
import ast
import inspect
import pathlib
import re

import pytest

import dividra

# What the command line has that the functions leave to it.
COMMAND_LINE_ONLY = {"help", "help_all", "format"}


@pytest.fixture(scope="module")
def stub():
    path = pathlib.Path(dividra.__file__).with_name("dividra.pyi")
    return ast.parse(path.read_text(encoding="utf-8"))


def stub_parameters(function):
    """(name, kind, default) of each parameter of a stub's def, as inspect names the kinds."""
    args = function.args
    positional = [(a.arg, inspect.Parameter.POSITIONAL_OR_KEYWORD) for a in args.args]
    defaults = [inspect.Parameter.empty] * (len(positional) - len(args.defaults)) + [
        ast.literal_eval(d) for d in args.defaults]
    keywords = [(a.arg, inspect.Parameter.KEYWORD_ONLY) for a in args.kwonlyargs]
    keyword_defaults = [ast.literal_eval(d) for d in args.kw_defaults]
    return [(n, k, d) for (n, k), d in zip(positional + keywords, defaults + keyword_defaults)]


def module_parameters(function):
    return [(p.name, p.kind, p.default) for p in inspect.signature(function).parameters.values()]


def public(names):
    return {name for name in names if not name.startswith("_") or name == "__version__"}


def test_the_stub_names_what_the_module_holds(stub):
    names = set()
    for node in stub.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            names.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            names.add(node.target.id)
    assert names == public(vars(dividra))


def test_each_function_has_the_modules_parameters(stub):
    functions = [node for node in stub.body if isinstance(node, ast.FunctionDef)]
    assert functions
    for node in functions:
        assert stub_parameters(node) == module_parameters(getattr(dividra, node.name)), node.name
        assert ast.get_docstring(node) == inspect.getdoc(getattr(dividra, node.name)), node.name


def test_each_class_has_the_modules_members(stub):
    for node in (n for n in stub.body if isinstance(n, ast.ClassDef)):
        cls = getattr(dividra, node.name)
        members = {m.name for m in node.body if isinstance(m, ast.FunctionDef)}
        properties = {m.name for m in node.body if isinstance(m, ast.FunctionDef)
                      and any(isinstance(d, ast.Name) and d.id == "property" for d in m.decorator_list)}
        own = {name for name, value in vars(cls).items() if callable(value) or isinstance(value, property)}
        assert members == own - {"__init__", "__getstate__", "__setstate__"}, node.name
        assert properties == {name for name, value in vars(cls).items() if isinstance(value, property)}, node.name


@pytest.mark.parametrize("function", ["search", "forward"])
def test_the_keywords_are_the_commands_options(cli, function):
    code, out, err = cli.run(function, "--help")
    assert code == 0, err
    options = {name.replace("-", "_") for name in re.findall(r"^\s+(?:-\w,)?--([a-z0-9-]+)", out, re.MULTILINE)}
    keywords = inspect.signature(getattr(dividra, function)).parameters
    assert set(keywords) == options - COMMAND_LINE_ONLY
    assert all(p.kind == p.KEYWORD_ONLY for p in keywords.values())
    # Every keyword of the signature is taken: at its default it changes nothing.
    call = getattr(dividra, function)
    given = dict(vout=5, vref=1.25, limit=3) if function == "search" else dict(r1="3k", r2="1k", vref=1.25)
    defaults = {name: p.default for name, p in keywords.items() if name not in given}
    result = lambda found: list(found) if isinstance(found, dividra.Results) else repr(found)  # noqa: E731
    assert result(call(**given, **defaults)) == result(call(**given))
