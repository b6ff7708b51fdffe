// From keyword arguments to option texts: the names are the options' with '_' for '-', the values written as on a command line.
#include "python/Keywords.h"

#include <string_view>

#include "output/NumberText.h"

namespace pydividra {

namespace {

[[noreturn]] void RaiseType(const std::string& message)
{
    throw py::type_error(message);
}

std::string TypeName(py::handle value)
{
    return py::str(py::type::handle_of(value).attr("__name__"));
}

// One number or text: the piece of a range or a list.
std::string Piece(const char* function, const std::string& keyword, py::handle value)
{
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    // bool is an int to Python, but True is no value of an option.
    if (!py::isinstance<py::bool_>(value)) {
        if (PyLong_Check(value.ptr()) || (!PyFloat_Check(value.ptr()) && PyIndex_Check(value.ptr())))
            return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())));
        if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__"))
            return output::ShortestText(value.cast<double>());
    }
    RaiseType(std::string(function) + "(): " + keyword + " takes a number or a text, not " + TypeName(value));
}

bool IsPair(py::handle value)
{
    return py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value);
}

// values: a list of resistances is the comma list.
std::string ValuesText(const char* function, const std::string& keyword, py::handle value)
{
    if (!IsPair(value))
        return Piece(function, keyword, value);
    std::string list;
    for (py::handle item : value) {
        if (!list.empty())
            list += ',';
        list += Piece(function, keyword, item);
    }
    return list;
}

std::string PathText(const char* function, const std::string& keyword, py::handle value)
{
    if (!py::isinstance<py::str>(value) && !py::hasattr(value, "__fspath__"))
        RaiseType(std::string(function) + "(): " + keyword + " takes a file name or a list of them, not "
                  + TypeName(value));
    return py::module_::import("os").attr("fsdecode")(value).cast<std::string>();
}

std::vector<std::string> PathList(const char* function, const std::string& keyword, py::handle value)
{
    std::vector<std::string> files;
    if (IsPair(value)) {
        for (py::handle item : value)
            files.push_back(PathText(function, keyword, item));
    } else {
        files.push_back(PathText(function, keyword, value));
    }
    return files;
}

// The resistor options (series, values, range, leg, tol, tcr; shared, 1 or 2); withValues
// false: only tol and tcr, as forward takes them.
cli::Text* ResistorText(cli::SpreadTexts& texts, std::string_view name, bool withValues)
{
    cli::ResistorTexts* resistor = &texts.shared;
    if (name.ends_with('1') || name.ends_with('2')) {
        resistor = name.back() == '1' ? &texts.r1 : &texts.r2;
        name.remove_suffix(1);
    }
    if (name == "tol")
        return &resistor->tol;
    if (name == "tcr")
        return &resistor->tcr;
    if (!withValues)
        return nullptr;
    if (name == "series")
        return &resistor->series;
    if (name == "values")
        return &resistor->values;
    if (name == "range")
        return &resistor->range;
    if (name == "leg")
        return &resistor->leg;
    return nullptr;
}

cli::Text* SpreadText(cli::SpreadTexts& texts, std::string_view name, bool withValues)
{
    if (name == "vref")
        return &texts.vref;
    if (name == "vref_range")
        return &texts.vrefRange;
    if (name == "vref_tol")
        return &texts.vrefTol;
    if (name == "ifb")
        return &texts.ifb;
    if (name == "temp")
        return &texts.temp;
    if (name == "regulator")
        return &texts.regulator;
    return ResistorText(texts, name, withValues);
}

[[noreturn]] void RaiseUnknown(const char* function, const std::string& keyword)
{
    RaiseType(std::string(function) + "() got an unexpected keyword argument '" + keyword + "'");
}

// Sets a text of the spreads, or returns false for a keyword that is not one of them.
bool SetSpread(const char* function, cli::SpreadTexts& texts, const std::string& keyword, py::handle value,
               bool withValues)
{
    if (keyword == "regulators") {
        texts.regulatorFiles = PathList(function, keyword, value);
        return true;
    }
    cli::Text* text = SpreadText(texts, keyword, withValues);
    if (!text)
        return false;
    const bool values = keyword.starts_with("values");
    *text = values ? ValuesText(function, keyword, value) : OptionText(function, keyword, value);
    return true;
}

}  // namespace

std::string OptionText(const char* function, const std::string& keyword, py::handle value)
{
    if (!IsPair(value))
        return Piece(function, keyword, value);
    if (py::len(value) != 2)
        RaiseType(std::string(function) + "(): " + keyword + " takes a pair (MIN, MAX), not " + std::to_string(py::len(value))
                  + " items");
    const auto end = [&](py::handle item) { return item.is_none() ? std::string() : Piece(function, keyword, item); };
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    return end(pair[0]) + ".." + end(pair[1]);
}

cli::SearchTexts SearchTexts(const py::kwargs& options)
{
    constexpr const char* function = "search";
    cli::SearchTexts texts;
    for (const auto& [name, value] : options) {
        const std::string keyword = name.cast<std::string>();
        if (value.is_none())
            continue;
        if (keyword == "reverse") {
            if (!py::isinstance<py::bool_>(value))
                RaiseType("search(): reverse takes True or False, not " + TypeName(value));
            texts.reverse = value.cast<bool>();
            continue;
        }
        cli::Text* text = keyword == "vout"       ? &texts.vout
                          : keyword == "window"   ? &texts.window
                          : keyword == "vout_tol" ? &texts.voutTol
                          : keyword == "total"    ? &texts.total
                          : keyword == "current"  ? &texts.current
                          : keyword == "sort"     ? &texts.sort
                          : keyword == "limit"    ? &texts.limit
                                                  : nullptr;
        if (text)
            *text = OptionText(function, keyword, value);
        else if (!SetSpread(function, texts.spreads, keyword, value, true))
            RaiseUnknown(function, keyword);
    }
    return texts;
}

cli::ForwardTexts ForwardTexts(const py::kwargs& options)
{
    constexpr const char* function = "forward";
    cli::ForwardTexts texts;
    for (const auto& [name, value] : options) {
        const std::string keyword = name.cast<std::string>();
        if (value.is_none())
            continue;
        if (keyword == "r1" || keyword == "r2")
            (keyword == "r1" ? texts.r1 : texts.r2) = OptionText(function, keyword, value);
        else if (!SetSpread(function, texts.spreads, keyword, value, false))
            RaiseUnknown(function, keyword);
    }
    return texts;
}

}  // namespace pydividra
