// Fuzz target of ParseResistanceValue: an input error that names the text, or a value above 0 whose text reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "FuzzCheck.h"
#include "calc/solver/InputError.h"
#include "calc/solver/ResistorValues.h"

namespace {

// Resistance texts are short; longer inputs only repeat what these cover.
constexpr std::size_t MaxLength = 64;

std::string Quoted(std::string_view text) { return "text \"" + fuzz::Escaped(text) + "\""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MaxLength)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = fuzz::ParsedOrNamedError(text, [&] { return calc::ParseResistanceValue(text); });
    if (!parsed)
        return 0;
    const calc::Resistance& value = *parsed;

    FUZZ_CHECK(!value.ohms.negative && value.ohms.digits != 0 && value.kilohms > 0, "the value is above 0",
               Quoted(text));
    const std::string ohms = calc::OhmsText(value);
    calc::Resistance again;
    try {
        again = calc::ParseResistanceValue(ohms);
    } catch (const std::exception& e) {
        fuzz::Fail("the ohms text reads back", Quoted(text) + " gave \"" + ohms + "\": " + e.what());
    }
    FUZZ_CHECK(again.ohms == value.ohms && std::memcmp(&again.kilohms, &value.kilohms, sizeof value.kilohms) == 0,
               "the ohms text reads back to the same value", Quoted(text) + " gave \"" + ohms + "\"");
    return 0;
}
