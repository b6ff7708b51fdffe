// Keyword arguments of the Python functions as the option texts of dividra-cli, which its own readers then check.
#pragma once

#include <string>

#include <pybind11/pybind11.h>

#include "cli/Options.h"

namespace pydividra {

namespace py = pybind11;

// The option text a value stands for: a str as it is, an int in decimal, a float as its
// shortest round-trip text, a pair (MIN, MAX) as "MIN..MAX" with None for an open end.
// TypeError for anything else, naming the keyword.
std::string OptionText(const char* function, const std::string& keyword, py::handle value);

// The texts of search(**options), forward(**options) and regulators(regulators=...), read as
// the subcommand's options, refused with its messages (UsageError). A keyword with None is not
// given; one that is no option raises TypeError as Python does for a function's own keywords.
cli::SearchTexts SearchTexts(const py::kwargs& options);
cli::ForwardTexts ForwardTexts(const py::kwargs& options);
cli::RegulatorsTexts RegulatorsTexts(const py::kwargs& options);

}  // namespace pydividra
