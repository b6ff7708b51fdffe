// Finding the preset files and reading them in their order.
#include "regulators/Presets.h"

#include <cstdlib>
#include <system_error>

#include "regulators/RegulatorFile.h"

#ifndef DIVIDRA_BIN_TO_DATA
// Used when the build defines no path of its own. It is joined to the program's directory; an
// absolute path would replace that directory.
#define DIVIDRA_BIN_TO_DATA "../share/dividra"
#endif

namespace regulators {

namespace {

constexpr const char* FileName = "regulators.json";

bool IsFile(const std::filesystem::path& path)
{
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::filesystem::path> ShippedFile(const std::filesystem::path& executable)
{
    // An empty path has an empty parent, and the candidates would then be looked for in the
    // current directory.
    if (executable.empty())
        return std::nullopt;
    // For /usr/bin/program the first candidate is /usr/bin/../share/dividra/regulators.json,
    // returned as /usr/share/dividra/regulators.json.
    const std::filesystem::path dir = executable.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / DIVIDRA_BIN_TO_DATA / FileName, dir / "share" / "dividra" / FileName})
        if (IsFile(candidate))
            return candidate.lexically_normal();
    return std::nullopt;
}

// Only builds the name; whether the file exists is for LoadCatalogue to test.
std::optional<std::filesystem::path> UserFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && std::filesystem::path(config).is_absolute())
        return std::filesystem::path(config) / "dividra" / FileName;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".config" / "dividra" / FileName;
    return std::nullopt;
}

std::filesystem::path RunningExecutable()
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

Catalogue LoadCatalogue(const std::filesystem::path& executable, const std::vector<std::string>& extra)
{
    Catalogue catalogue;
    if (const auto shipped = ShippedFile(executable))
        catalogue.Add(ReadRegulatorsFile(shipped->string()));
    if (const auto user = UserFile(); user && std::filesystem::exists(*user))
        catalogue.Add(ReadRegulatorsFile(user->string()));
    // Unlike the user's file, these are read without first asking whether they exist.
    for (const std::string& file : extra)
        catalogue.Add(ReadRegulatorsFile(file));
    return catalogue;
}

}  // namespace regulators
