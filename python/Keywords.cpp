// From keyword arguments to a command line read by dividra-cli's own option definitions: the names are the options' with '_' for '-'.
#include "python/Keywords.h"

#include <algorithm>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"
#include "cli/OptionText.h"
#include "output/SearchQuery.h"
#include "rtl/Choices.h"
#include "rtl/NumberText.h"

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
        if (PyLong_Check(value.ptr()) || (!PyFloat_Check(value.ptr()) && PyIndex_Check(value.ptr()))) {
            const py::object whole = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
            if (!whole)
                throw py::error_already_set();
            return py::str(whole);
        }
        if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__"))
            return rtl::ShortestText(value.cast<double>());
    }
    RaiseType(std::string(function) + "(): " + keyword + " takes a number or a text, not " + TypeName(value));
}

// A tuple or a list: a range's two ends, or several values or files.
bool IsList(py::handle value)
{
    return py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value);
}

// values: a list of resistances is the comma list.
std::string ValuesText(const char* function, const std::string& keyword, py::handle value)
{
    if (!IsList(value))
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
    if (IsList(value)) {
        for (py::handle item : value)
            files.push_back(PathText(function, keyword, item));
    } else {
        files.push_back(PathText(function, keyword, value));
    }
    return files;
}

[[noreturn]] void RaiseUnknown(const char* function, const std::string& keyword)
{
    RaiseType(std::string(function) + "() got an unexpected keyword argument '" + keyword + "'");
}

// A keyword is an option's name with '_' for '-'; help and format are the command line's own.
bool IsOptionKeyword(const std::string& keyword)
{
    if (keyword.empty() || keyword == "help" || keyword == "format")
        return false;
    for (const char c : keyword)
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '_')
            return false;
    return true;
}

// The keywords as the words of a command line after the subcommand, each option with its
// text after '=' (so that a negative number stays its value); TypeError for a keyword that
// is no option of `command`.
std::vector<std::string> Arguments(const char* function, const CLI::App& command, const py::kwargs& options)
{
    std::vector<std::string> words;
    for (const auto& [name, value] : options) {
        const std::string keyword = name.cast<std::string>();
        std::string option = "--" + keyword;
        std::replace(option.begin(), option.end(), '_', '-');
        const CLI::Option* defined = IsOptionKeyword(keyword) ? command.get_option_no_throw(option) : nullptr;
        if (!defined)
            RaiseUnknown(function, keyword);
        if (value.is_none())
            continue;
        if (defined->get_expected_max() == 0) {
            // A flag: --reverse, --stats.
            if (!py::isinstance<py::bool_>(value))
                RaiseType(std::string(function) + "(): " + keyword + " takes True or False, not " + TypeName(value));
            if (value.cast<bool>())
                words.push_back(option);
        } else if (keyword == "regulators") {
            for (const std::string& file : PathList(function, keyword, value))
                words.push_back(option + "=" + file);
        } else {
            const bool values = keyword.starts_with("values");
            words.push_back(option + "=" + (values ? ValuesText(function, keyword, value)
                                                   : OptionText(function, keyword, value)));
        }
    }
    return words;
}

// The keywords read as the options of the subcommand `function` that `add` defines.
template <class Texts, class Add>
Texts Parse(const char* function, const py::kwargs& options, Add add)
{
    CLI::App app("dividra-cli");
    CLI::App* command = app.add_subcommand(function);
    Texts texts;
    add(*command, texts);
    const std::vector<std::string> words = Arguments(function, *command, options);
    std::vector<const char*> argv{"dividra-cli", function};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    const int argc = static_cast<int>(argv.size());
    try {
        app.parse(argc, argv.data());
    } catch (const CLI::ParseError& error) {
        throw cli::UsageError(cli::ExplainParseError(error, app, command, argc, argv.data()));
    }
    return texts;
}

}  // namespace

std::string OptionText(const char* function, const std::string& keyword, py::handle value)
{
    if (!IsList(value))
        return Piece(function, keyword, value);
    if (py::len(value) != 2)
        RaiseType(std::string(function) + "(): " + keyword + " takes a pair (MIN, MAX), not " + std::to_string(py::len(value))
                  + " items");
    const auto end = [&](py::handle item) { return item.is_none() ? std::string() : Piece(function, keyword, item); };
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    return end(pair[0]) + ".." + end(pair[1]);
}

// The records are those of the CSV and JSON output, with the voltages they write.
cli::SearchTexts SearchTexts(const py::kwargs& options)
{
    cli::SearchTexts texts = Parse<cli::SearchTexts>("search", options, cli::AddSearchOptions);
    texts.format = rtl::ChoiceName(output::Formats, output::Format::Csv);
    return texts;
}

cli::ForwardTexts ForwardTexts(const py::kwargs& options)
{
    cli::ForwardTexts texts = Parse<cli::ForwardTexts>("forward", options, cli::AddForwardOptions);
    texts.format = rtl::ChoiceName(output::Formats, output::Format::Csv);
    return texts;
}

cli::RegulatorsTexts RegulatorsTexts(const py::kwargs& options)
{
    return Parse<cli::RegulatorsTexts>("regulators", options, [](CLI::App& command, cli::RegulatorsTexts& texts) {
        cli::AddPresetFiles(command, texts.files);
    });
}

}  // namespace pydividra
