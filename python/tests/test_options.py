# Keyword arguments as dividra-cli's options: the same texts, the same messages, unknown names refused.
import pytest

import dividra

BASE = dict(vout=5, vref=1.25, vref_range=(1.2, 1.3), window=(4.4, 5.7))


def pairs(results):
    return [(p.r1_ohm, p.r2_ohm, p.vout, p.vout_min, p.vout_max) for p in results]


# Numbers, texts and pairs that stand for the same option texts.
@pytest.mark.parametrize("written, texts", [
    (dict(vout=3.3, vref=0.8, vout_tol=2), dict(vout="3.3", vref="0.8", vout_tol="2")),
    (dict(vout=0.1 + 0.2, vref=0.3, window=(0.3, 0.4)),
     dict(vout="0.30000000000000004", vref="0.3", window="0.3..0.4")),
    (dict(vout=12, vref=1.229, range=(1000, 1e5), ifb=2.5e-8),
     dict(vout="12", vref="1.229", range="1k..100k", ifb="25n")),
    (dict(vout=3.3, vref=0.6, window=(3.2, None), current=(None, 1e-4), total=(None, "100k")),
     dict(vout="3.3", vref="0.6", window="3.2..", current="..100u", total="..100k")),
    (dict(vout=5, vref=1.25, values=[4700, "10k", 2.2e3]), dict(vout="5", vref="1.25", values="4k7,10k,2k2")),
    # Any iterable is a list, a one-item list included; a path is a file name.
    (dict(vout=5, vref=1.25, values=range(1000, 5000, 1000), window=iter((4, 6))),
     dict(vout="5", vref="1.25", values="1k,2k,3k,4k", window="4..6")),
    (dict(vout=5, vref=1.25, values=("3k",)), dict(vout="5", vref="1.25", values="3k")),
])
def test_values_are_written_as_option_texts(written, texts):
    assert pairs(dividra.search(**written)) == pairs(dividra.search(**texts))


def test_numpy_arrays_are_lists_and_pairs():
    numpy = pytest.importorskip("numpy")
    written = dict(vout=numpy.float64(5), vref=1.25, values=numpy.array([1000, 3000, 4700]), window=numpy.array([4, 6.5]))
    assert pairs(dividra.search(**written)) == pairs(dividra.search(vout=5, vref=1.25, values="1k,3k,4k7", window="4..6.5"))


def test_a_values_file_may_be_a_path(tmp_path):
    stock = tmp_path / "stock.txt"
    stock.write_text("1k\n3k\n# a comment\n4k7\n")
    assert pairs(dividra.search(vout=5, vref=1.25, values=stock)) == pairs(dividra.search(vout=5, vref=1.25,
                                                                                          values="1k,3k,4k7"))


def test_none_is_an_option_not_given():
    assert pairs(dividra.search(**BASE, tol=None, sort=None)) == pairs(dividra.search(**BASE))


# Each refused query raises ValueError with the message that dividra-cli prints for it.
@pytest.mark.parametrize("options, args", [
    (dict(vout=5, vref="abc"), ["--vout", "5", "--vref", "abc"]),
    (dict(vref=1.25), ["--vref", "1.25"]),
    (dict(vout=5), ["--vout", "5"]),
    (dict(vout=5, vref=1.25, window=(5.1, 6)), ["--vout", "5", "--vref", "1.25", "--window", "5.1..6"]),
    (dict(vout=5, vref=1.25, series="E25"), ["--vout", "5", "--vref", "1.25", "--series", "E25"]),
    (dict(vout=5, vref=1.25, tol1=100), ["--vout", "5", "--vref", "1.25", "--tol1", "100"]),
    (dict(vout=5, vref=1.25, tcr=50), ["--vout", "5", "--vref", "1.25", "--tcr", "50"]),
    (dict(vout=5, vref=1.25, limit=2.5), ["--vout", "5", "--vref", "1.25", "--limit", "2.5"]),
    (dict(vout=float("inf"), vref=1.25), ["--vout", "inf", "--vref", "1.25"]),
    (dict(vout=5, vref=1.25, regulator="LM999"), ["--vout", "5", "--vref", "1.25", "--regulator", "LM999"]),
    (dict(vout=5, vref=1.25, values=["4k7", "x"]), ["--vout", "5", "--vref", "1.25", "--values", "4k7,x"]),
    # A list's one item is a value, never a file's name; an empty text is the option's value.
    (dict(vout=5, vref=1.25, values=[-1]), ["--vout", "5", "--vref", "1.25", "--values=-1,"]),
    (dict(vout=5, vref="", tol=1), ["--vout", "5", "--vref", "", "--tol", "1"]),
    (dict(vout=5, vref=1.25, values="", tol=1), ["--vout", "5", "--vref", "1.25", "--values", "", "--tol", "1"]),
    (dict(vout=5, vref=1.25, vref_range="1.2..1.3", vref_tol=1),
     ["--vout", "5", "--vref", "1.25", "--vref-range", "1.2..1.3", "--vref-tol", "1"]),
])
def test_errors_are_the_cli_messages(cli, options, args):
    expected = cli.error("search", *args)
    with pytest.raises(ValueError) as raised:
        dividra.search(**options)
    assert str(raised.value) == expected


def test_an_empty_list_of_values_is_refused():
    for keyword in ("values", "values1", "values2"):
        with pytest.raises(ValueError, match=f"^--{keyword}: no resistor value$"):
            dividra.search(vout=5, vref=1.25, **{keyword: []})


@pytest.mark.parametrize("call, name", [
    (lambda: dividra.search(vout=5, vref=1.25, vout_tolerance=2), "vout_tolerance"),
    (lambda: dividra.search(vout=5, vref=1.25, format="csv"), "format"),
    (lambda: dividra.search(vout=5, vref=1.25, help=True), "help"),
    (lambda: dividra.search(vout=5, vref=1.25, series3="E96"), "series3"),
    # forward takes the spreads but no values of a search.
    (lambda: dividra.forward(r1="3k", r2="1k", vref=1.25, series="E96"), "series"),
])
def test_an_unknown_keyword_is_named(call, name):
    with pytest.raises(TypeError, match=f"unexpected keyword argument '{name}'"):
        call()


@pytest.mark.parametrize("options", [
    dict(vout=5, vref=1.25, tol=True),
    dict(vout=5, vref=1.25, window={"min": 4}),
    dict(vout=5, vref=1.25, window=(4, 5, 6)),
    dict(vout=5, vref=1.25, reverse="yes"),
])
def test_a_value_of_the_wrong_kind_is_a_type_error(options):
    with pytest.raises(TypeError):
        dividra.search(**options)
