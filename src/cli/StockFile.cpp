// Reading a stock list or file with plain POSIX reads: the path goes to open() and nowhere else.
#include "cli/StockFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "calc/solver/InputError.h"
#include "cli/OptionText.h"
#include "rtl/ByteOrderMark.h"

namespace cli {

namespace {

[[noreturn]] void RaiseUnreadable(std::string_view option, const std::string& path, int error)
{
    RaiseUsage(option, "cannot read " + Quoted(path) + ": " + std::strerror(error));
}

// The whole file, or standard input for "-"; at most StockFileMaxBytes.
std::string ReadWholeFile(std::string_view option, const std::string& path)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        RaiseUnreadable(option, path, errno);
    const auto close = [&](int file) {
        if (!standardInput)
            ::close(file);
    };
    std::string content;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            RaiseUnreadable(option, path, error);
        }
        if (got == 0)
            break;
        if (content.size() + static_cast<std::size_t>(got) > StockFileMaxBytes) {
            close(fd);
            RaiseUsage(option, Quoted(path) + " is larger than " + std::to_string(StockFileMaxBytes >> 20) + " MiB");
        }
        content.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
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

bool NamesStockFile(const std::string& text)
{
    return text == "-" || (text.find(',') == std::string::npos && !IsOneValue(text));
}

std::vector<calc::Resistance> ReadStock(std::string_view option, const std::string& text)
{
    try {
        if (!NamesStockFile(text))
            return ReadStockList(option, text);
        const std::string content = ReadWholeFile(option, text);
        try {
            return calc::ParseStockText(rtl::WithoutByteOrderMark(content));
        } catch (const calc::InputError& error) {
            RaiseUsage(option, (text == "-" ? std::string("standard input") : Shown(text)) + ": " + error.Message());
        }
    } catch (const calc::InputError& error) {
        RaiseUsage(option, error.Message());
    }
}

std::vector<calc::Resistance> ReadStockList(std::string_view option, const std::string& list)
{
    try {
        return calc::ParseStockList(list);
    } catch (const calc::InputError& error) {
        RaiseUsage(option, error.Message());
    }
}

}  // namespace cli
