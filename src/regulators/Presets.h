// Where the presets live and the catalogue made of them: the shipped file, the user's own file, files named on the command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "regulators/Regulator.h"

namespace regulators {

// The shipped file for a program at `executable`: PREFIX/share/dividra/regulators.json for an installed
// PREFIX/bin/program (the install's own bin-to-data path), else DIR/share/dividra/regulators.json
// beside a program in the build tree. None when neither exists.
std::optional<std::filesystem::path> ShippedFile(const std::filesystem::path& executable);

// $XDG_CONFIG_HOME/dividra/regulators.json, with $HOME/.config when XDG_CONFIG_HOME is unset, empty
// or not absolute; none without either variable.
std::optional<std::filesystem::path> UserFile();

// The running program's own path (/proc/self/exe); empty when it cannot be told.
std::filesystem::path RunningExecutable();

// The shipped regulators, then the user's file (when it exists), then each of `extra` in order:
// a later file adds regulators and replaces earlier ones of the same name. A file that fails
// raises FileError; a missing user file is no error.
Catalogue LoadCatalogue(const std::filesystem::path& executable, const std::vector<std::string>& extra);

}  // namespace regulators
