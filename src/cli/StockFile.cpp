// Reading a stock list or file with plain POSIX reads: the path goes to open() and nowhere else.
#include "cli/StockFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "calc/solver/InputError.h"
#include "cli/OptionText.h"

namespace cli {

namespace {

[[noreturn]] void RaiseUnreadable(std::string_view option, const std::string& path, int error)
{
    RaiseUsage(option, "cannot read '" + path + "': " + std::strerror(error));
}

std::string ReadWholeFile(std::string_view option, const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        RaiseUnreadable(option, path, errno);
    std::string content;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            RaiseUnreadable(option, path, error);
        }
        if (got == 0)
            break;
        if (content.size() + static_cast<std::size_t>(got) > StockFileMaxBytes) {
            ::close(fd);
            RaiseUsage(option, "'" + path + "' is larger than " + std::to_string(StockFileMaxBytes >> 20) + " MiB");
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

bool IsOneValue(std::string_view text)
{
    try {
        (void)calc::ParseResistanceValue(text);
        return true;
    } catch (const calc::InputError&) {
        return false;
    }
}

}  // namespace

std::vector<calc::Resistance> ReadStock(std::string_view option, const std::string& text)
{
    try {
        if (text.find(',') != std::string::npos || IsOneValue(text))
            return calc::ParseStockList(text);
        const std::string content = ReadWholeFile(option, text);
        try {
            return calc::ParseStockText(content);
        } catch (const calc::InputError& error) {
            RaiseUsage(option, text + ": " + error.what());
        }
    } catch (const calc::InputError& error) {
        RaiseUsage(option, error.what());
    }
}

}  // namespace cli
