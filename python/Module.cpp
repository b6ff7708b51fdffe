// The Python module dividra: search, forward, nearest, series and regulators, read and checked as dividra-cli reads its options.
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "calc/solver/Leg.h"
#include "dividra/Version.h"
#include "cli/Commands.h"
#include "cli/OptionText.h"
#include "cli/RegulatorPresets.h"
#include "output/PairFields.h"
#include "python/Keywords.h"
#include "python/Results.h"
#include "regulators/Presets.h"
#include "rtl/Exceptions.h"

namespace py = pybind11;
using namespace pydividra;

namespace {

// The shipped presets are found from where the module lies: installed, the program's directory
// is DIVIDRA_MODULE_TO_BIN from it; in the build tree, DIVIDRA_MODULE_TO_BUILD.
void FindShippedPresets()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&FindShippedPresets), &info) || !info.dli_fname)
        return;
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::absolute(info.dli_fname, error).parent_path();
    if (error)
        return;
    for (const char* relative : {DIVIDRA_MODULE_TO_BIN, DIVIDRA_MODULE_TO_BUILD}) {
        const std::filesystem::path program = dir / relative / "dividra-cli";
        if (regulators::ShippedFile(program)) {
            cli::SetPresetsProgram(program);
            return;
        }
    }
}

struct SeriesValue {
    double ohm;
    double deviationPercent;
};

struct NearestValues {
    double valueOhm;
    std::optional<std::string> parts;
    std::string series;
    std::optional<SeriesValue> below;
    std::optional<SeriesValue> above;
    SeriesValue nearest;
};

struct ForwardValues {
    double r1Ohm;
    double r2Ohm;
    std::optional<std::string> r1Parts;
    std::optional<std::string> r2Parts;
    double vout;
    double voutMin;
    double voutMax;
    std::optional<double> voutSigma;
    std::optional<double> voutBandMin;
    std::optional<double> voutBandMax;
    std::optional<double> yieldPercent;
};

std::string ReprNumber(double value)
{
    return py::repr(py::float_(value));
}

std::string ReprParts(const std::optional<std::string>& parts)
{
    return parts ? "'" + *parts + "'" : std::string("None");
}

// An attribute under its record field's name, with the help given or the field's own where it has one.
template <class Class, class Member>
void FieldAttribute(py::class_<Class>& cls, output::PairField field, Member member, const char* help = nullptr)
{
    const auto& entry = output::FieldOf(field);
    // The table's texts are literals: their data ends in a null.
    if (!help && !entry.help.empty())
        help = entry.help.data();
    const std::string name(entry.name);
    if (help)
        cls.def_readonly(name.c_str(), member, help);
    else
        cls.def_readonly(name.c_str(), member);
}

// Each record becomes a Pair as the iteration reaches it.
struct ResultsIterator {
    std::shared_ptr<Results> results;
    std::size_t next;
};

std::optional<SeriesValue> Deviation(const std::optional<calc::Resistance>& value, double percent)
{
    if (!value)
        return std::nullopt;
    return SeriesValue{calc::NearestDouble(value->ohms), percent};
}

std::optional<std::string> TwoParts(const calc::LegParts& leg)
{
    if (leg.join == calc::Join::Single)
        return std::nullopt;
    return calc::PartsText(leg);
}

py::object ToNumpy(const Results& results)
{
    const py::module_ numpy = py::module_::import("numpy");
    const std::size_t partsLength = results.MaxPartsLength();
    py::list names, formats, offsets;
    std::vector<std::size_t> places;
    std::size_t rowSize = 0;
    for (const output::PairField field : results.Fields()) {
        const bool parts = field == output::PairField::R1Parts || field == output::PairField::R2Parts;
        names.append(std::string(output::FieldName(field)));
        formats.append(parts ? "<U" + std::to_string(partsLength) : std::string("<f8"));
        offsets.append(rowSize);
        places.push_back(rowSize);
        rowSize += parts ? 4 * partsLength : sizeof(double);
    }
    py::dict layout;
    layout["names"] = names;
    layout["formats"] = formats;
    layout["offsets"] = offsets;
    layout["itemsize"] = rowSize;
    const py::dtype dtype = py::reinterpret_steal<py::dtype>(numpy.attr("dtype")(layout).release());
    // The rows in memory of the module's own, which the array keeps: malloc's pages, with no
    // wait for huge pages that NumPy would ask for.
    const std::size_t bytes = std::max<std::size_t>(results.Size() * rowSize, 1);
    char* rows = static_cast<char*>(std::malloc(bytes));
    if (!rows)
        throw std::bad_alloc();
    const py::capsule owner(rows, [](void* p) { std::free(p); });
    {
        py::gil_scoped_release unlocked;
        results.Fill(rows, rowSize, places, partsLength);
    }
    return py::array(dtype, {results.Size()}, {rowSize}, rows, owner);
}

}  // namespace

PYBIND11_MODULE(dividra, m)
{
    m.doc() = "Resistor pairs for the feedback divider of a voltage regulator, Vout = Vref (1 + R1/R2) + Ifb R1: "
              "the solver of dividra-cli, with its options as keyword arguments.";
    m.attr("__version__") = DIVIDRA_VERSION;
    FindShippedPresets();

    // Every error of a query is the command line's one-line message.
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const rtl::Exception& e) {
            PyErr_SetString(PyExc_ValueError, cli::Printable(e.Message()).c_str());
        }
    });

    py::class_<PairValues> pair(m, "Pair", "One resistor pair of a search: its values in ohms, volts and amperes.");
    const auto attribute = [&pair](output::PairField field, auto member) { FieldAttribute(pair, field, member); };
    using output::PairField;
    attribute(PairField::R1Ohm, &PairValues::r1Ohm);
    attribute(PairField::R2Ohm, &PairValues::r2Ohm);
    attribute(PairField::R1Parts, &PairValues::r1Parts);
    attribute(PairField::R2Parts, &PairValues::r2Parts);
    attribute(PairField::Vout, &PairValues::vout);
    attribute(PairField::VoutMin, &PairValues::voutMin);
    attribute(PairField::VoutMax, &PairValues::voutMax);
    attribute(PairField::VoutError, &PairValues::voutError);
    attribute(PairField::RTotalOhm, &PairValues::rTotalOhm);
    attribute(PairField::CurrentA, &PairValues::currentA);
    attribute(PairField::VoutSigma, &PairValues::voutSigma);
    attribute(PairField::VoutBandMin, &PairValues::voutBandMin);
    attribute(PairField::VoutBandMax, &PairValues::voutBandMax);
    attribute(PairField::YieldPercent, &PairValues::yieldPercent);
    pair.def("__repr__", [](const PairValues& p) {
        const auto named = [](PairField field, const std::string& value) {
            return std::string(output::FieldName(field)) + "=" + value;
        };
        std::string text = "Pair(" + named(PairField::R1Ohm, ReprNumber(p.r1Ohm)) + ", "
                           + named(PairField::R2Ohm, ReprNumber(p.r2Ohm));
        if (p.r1Parts)
            text += ", " + named(PairField::R1Parts, ReprParts(p.r1Parts)) + ", "
                    + named(PairField::R2Parts, ReprParts(p.r2Parts));
        return text + ", " + named(PairField::Vout, ReprNumber(p.vout)) + ", "
               + named(PairField::VoutMin, ReprNumber(p.voutMin)) + ", "
               + named(PairField::VoutMax, ReprNumber(p.voutMax)) + ")";
    });

    py::class_<ResultsIterator>(m, "ResultsIterator")
        .def("__iter__", [](ResultsIterator& it) -> ResultsIterator& { return it; })
        .def("__next__", [](ResultsIterator& it) {
            if (it.next >= it.results->Size())
                throw py::stop_iteration();
            return it.results->At(it.next++);
        });

    py::class_<Results, std::shared_ptr<Results>>(m, "Results",
                                                  "The pairs of a search in its order, held in the module.")
        .def("__len__", &Results::Size)
        .def("__getitem__",
             [](const Results& r, py::object key) -> py::object {
                 if (py::isinstance<py::slice>(key)) {
                     std::size_t start = 0, stop = 0, step = 0, length = 0;
                     if (!key.cast<py::slice>().compute(r.Size(), &start, &stop, &step, &length))
                         throw py::error_already_set();
                     py::list items;
                     for (std::size_t i = 0; i < length; ++i, start += step)
                         items.append(r.At(start));
                     return items;
                 }
                 if (!PyIndex_Check(key.ptr()))
                     throw py::type_error("Results indices must be integers or slices, not "
                                          + py::str(py::type::handle_of(key).attr("__name__")).cast<std::string>());
                 const auto size = static_cast<py::ssize_t>(r.Size());
                 py::ssize_t index = PyNumber_AsSsize_t(key.ptr(), PyExc_IndexError);
                 if (index == -1 && PyErr_Occurred())
                     throw py::error_already_set();
                 if (index < 0)
                     index += size;
                 if (index < 0 || index >= size)
                     throw py::index_error("Results index out of range");
                 return py::cast(r.At(static_cast<std::size_t>(index)));
             })
        .def("__iter__", [](std::shared_ptr<Results> r) { return ResultsIterator{std::move(r), 0}; })
        .def("to_numpy", &ToNumpy,
             "The records as a NumPy structured array, one field a column of the CSV output.")
        .def("__repr__", [](const Results& r) { return "<dividra.Results of " + std::to_string(r.Size()) + " pairs>"; });

    m.def(
        "search",
        [](py::kwargs options) {
            const cli::SearchTexts texts = SearchTexts(options);
            py::gil_scoped_release unlocked;
            output::SearchQuery search = cli::ReadSearchQuery(texts);
            std::shared_ptr<Results> results;
            cli::SolveSearch(texts, search.query, [&] { results = std::make_shared<Results>(std::move(search)); });
            return results;
        },
        "search(vout=..., vref=..., **options): every resistor pair that fits, as dividra-cli search finds them.\n"
        "The keywords are the command's options with '_' for '-' (vout_tol, vref_range, series1 ...); values are\n"
        "numbers or texts as on the command line ('4k7', '10u'), a pair (MIN, MAX) for MIN..MAX (None: open end),\n"
        "values a list of resistances, reverse True or False. Bad values raise ValueError with its message.");

    py::class_<ForwardValues> forward(m, "Forward", "The output of one resistor pair: nominal and worst case.");
    FieldAttribute(forward, PairField::R1Ohm, &ForwardValues::r1Ohm);
    FieldAttribute(forward, PairField::R2Ohm, &ForwardValues::r2Ohm);
    FieldAttribute(forward, PairField::R1Parts, &ForwardValues::r1Parts, "the parts of a resistor of two, else None");
    FieldAttribute(forward, PairField::R2Parts, &ForwardValues::r2Parts);
    FieldAttribute(forward, PairField::Vout, &ForwardValues::vout);
    FieldAttribute(forward, PairField::VoutMin, &ForwardValues::voutMin);
    FieldAttribute(forward, PairField::VoutMax, &ForwardValues::voutMax);
    FieldAttribute(forward, PairField::VoutSigma, &ForwardValues::voutSigma);
    FieldAttribute(forward, PairField::VoutBandMin, &ForwardValues::voutBandMin);
    FieldAttribute(forward, PairField::VoutBandMax, &ForwardValues::voutBandMax);
    FieldAttribute(forward, PairField::YieldPercent, &ForwardValues::yieldPercent,
                   "with stats and a window: the yield in it, else None");
    forward.def("__repr__", [](const ForwardValues& f) {
        const auto named = [](PairField field, double value) {
            return std::string(output::FieldName(field)) + "=" + ReprNumber(value);
        };
        return "Forward(" + named(PairField::Vout, f.vout) + ", " + named(PairField::VoutMin, f.voutMin) + ", "
               + named(PairField::VoutMax, f.voutMax) + ")";
    });
    m.def(
        "forward",
        [](py::kwargs options) {
            const cli::ForwardTexts texts = ForwardTexts(options);
            py::gil_scoped_release unlocked;
            const output::ForwardQuery input = cli::ReadForward(texts);
            const calc::Output output = cli::SolveForward(texts, input);
            ForwardValues values{calc::LegOhms(input.r1), calc::LegOhms(input.r2), TwoParts(input.r1),
                                 TwoParts(input.r2), output.vout, output.voutMin, output.voutMax,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            if (const auto stats = cli::SolveForwardStatistics(texts, input)) {
                values.voutSigma = stats->band.sigma;
                values.voutBandMin = stats->band.min;
                values.voutBandMax = stats->band.max;
                values.yieldPercent = stats->yieldPercent;
            }
            return values;
        },
        "forward(r1=..., r2=..., vref=..., **options): the output of a pair, as dividra-cli forward computes it.\n"
        "r1 and r2 are resistances ('4k7', 4700) or two parts ('4k7+220', '10k|22k'); the other keywords are\n"
        "search's reference and spreads (vref_range, ifb, tol, tol1, tcr, temp, regulator ...).");

    py::class_<SeriesValue>(m, "SeriesValue", "A series value in ohms and how far it lies from the wanted one.")
        .def_readonly("ohm", &SeriesValue::ohm)
        .def_readonly("deviation_percent", &SeriesValue::deviationPercent)
        .def("__repr__", [](const SeriesValue& v) {
            return "SeriesValue(ohm=" + ReprNumber(v.ohm) + ", deviation_percent=" + ReprNumber(v.deviationPercent) + ")";
        });
    py::class_<NearestValues>(m, "Nearest", "The series values next to a resistance.")
        .def_readonly("value_ohm", &NearestValues::valueOhm)
        .def_readonly("parts", &NearestValues::parts, "the parts of a value of two, else None")
        .def_readonly("series", &NearestValues::series)
        .def_readonly("below", &NearestValues::below, "the largest series value at or below it, or None")
        .def_readonly("above", &NearestValues::above, "the smallest at or above it, or None")
        .def_readonly("nearest", &NearestValues::nearest, "the nearer of the two, the lower one on a tie")
        .def("__repr__", [](const NearestValues& n) {
            return "Nearest(value_ohm=" + ReprNumber(n.valueOhm) + ", series='" + n.series
                   + "', nearest=" + ReprNumber(n.nearest.ohm) + ")";
        });
    m.def(
        "nearest",
        [](py::object value, py::object series) {
            cli::NearestTexts texts;
            texts.value = OptionText("nearest", "value", value);
            if (!series.is_none())
                texts.series = OptionText("nearest", "series", series);
            py::gil_scoped_release unlocked;
            const output::Nearest found = cli::FindNearest(texts);
            const calc::NearestValues& v = found.found;
            return NearestValues{calc::LegOhms(found.wanted),
                                 TwoParts(found.wanted),
                                 found.series,
                                 Deviation(v.below, v.belowDeviationPercent),
                                 Deviation(v.above, v.aboveDeviationPercent),
                                 {calc::NearestDouble(v.nearest.ohms), v.nearestDeviationPercent}};
        },
        py::arg("value"), py::arg("series") = py::none(),
        "nearest(value, series='E24'): the series values next to a resistance ('4k8', 4800, '4k7+220').");

    m.def(
        "series",
        [](py::object name, py::object range) {
            cli::SeriesTexts texts;
            texts.name = OptionText("series", "name", name);
            if (!range.is_none())
                texts.range = OptionText("series", "range", range);
            py::gil_scoped_release unlocked;
            std::vector<double> ohms;
            for (const calc::Resistance& value : cli::ListSeries(texts))
                ohms.push_back(calc::NearestDouble(value.ohms));
            return ohms;
        },
        py::arg("name"), py::arg("range") = py::none(),
        "series(name, range=('1k', '99.9k')): the values of a series in ohms, ascending.");

    py::class_<regulators::Regulator>(m, "Regulator",
                                      "A regulator preset: its reference, its feedback or adjust pin's current, its source.")
        .def_readonly("name", &regulators::Regulator::name)
        .def_property_readonly("kind", [](const regulators::Regulator& r) { return regulators::KindName(r.kind); })
        .def_readonly("vref_min", &regulators::Regulator::vrefMin)
        .def_readonly("vref_typ", &regulators::Regulator::vrefTyp)
        .def_readonly("vref_max", &regulators::Regulator::vrefMax)
        .def_readonly("vref_condition", &regulators::Regulator::vrefCondition)
        .def_property_readonly("ifb_min_a",
                               [](const regulators::Regulator& r) { return r.ifb ? std::optional(r.ifb->min) : std::nullopt; })
        .def_property_readonly("ifb_max_a",
                               [](const regulators::Regulator& r) { return r.ifb ? std::optional(r.ifb->max) : std::nullopt; })
        .def_property_readonly("ifb_condition",
                               [](const regulators::Regulator& r) { return r.ifb ? r.ifb->condition : std::string(); })
        .def_property_readonly("divider", [](const regulators::Regulator& r) { return regulators::DividerText(r.kind); })
        .def_readonly("source", &regulators::Regulator::source)
        .def("__repr__", [](const regulators::Regulator& r) { return "<dividra.Regulator " + r.name + ">"; });
    m.def(
        "regulators",
        [](py::object files) {
            py::kwargs options;
            options["regulators"] = files;
            const cli::RegulatorsTexts texts = RegulatorsTexts(options);
            py::gil_scoped_release unlocked;
            return cli::LoadPresets(texts.files).All();
        },
        py::arg("regulators") = py::none(),
        "regulators(regulators=None): the regulator presets: the shipped ones, the user's own file's, then those\n"
        "of the files named (a file name or a list); the names search and forward take as regulator=.");
}
