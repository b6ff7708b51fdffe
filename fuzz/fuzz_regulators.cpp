// Fuzz target of the preset readers: every text gives regulators that hold their checks, or one FileError line naming the file.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "FuzzCheck.h"
#include "regulators/RegulatorFile.h"

namespace {

// Preset files are small; longer inputs only repeat what these cover.
constexpr std::size_t MaxLength = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MaxLength)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const regulators::Regulator& r : regulators::ParseRegulators(text, "in.json")) {
            FUZZ_CHECK(!r.name.empty(), "a regulator has a name", fuzz::Escaped(text));
            FUZZ_CHECK(std::isfinite(r.vrefMax) && r.vrefMin > 0 && r.vrefMin <= r.vrefTyp && r.vrefTyp <= r.vrefMax,
                       "the reference is above 0 and in order", fuzz::Escaped(text));
            FUZZ_CHECK(!r.ifb || (std::isfinite(r.ifb->min) && std::isfinite(r.ifb->max) && r.ifb->min <= r.ifb->max),
                       "the pin current is finite and in order", fuzz::Escaped(text));
        }
    } catch (const regulators::FileError& e) {
        const std::string message = e.what();
        FUZZ_CHECK(message.starts_with("in.json:") && e.file() == "in.json", "the error names the file",
                   fuzz::Escaped(text) + ": " + fuzz::Escaped(message));
        FUZZ_CHECK(message.find('\n') == std::string::npos, "the error is one line",
                   fuzz::Escaped(text) + ": " + fuzz::Escaped(message));
        FUZZ_CHECK(e.line() >= 0 && e.line() <= 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')),
                   "the error's line is in the text", fuzz::Escaped(text) + ": " + fuzz::Escaped(message));
    } catch (const std::exception& e) {
        fuzz::Fail("only FileError escapes", fuzz::Escaped(text) + ": " + typeid(e).name() + ": " + e.what());
    }
    return 0;
}
