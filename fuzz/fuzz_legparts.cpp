// Fuzz target of ParseLegParts and ParseWrittenLeg: an input error that names the text, or one or two parts (with their own spreads) whose texts read back to the same leg.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "FuzzCheck.h"
#include "calc/solver/InputError.h"
#include "calc/solver/Leg.h"
#include "rtl/Exceptions.h"

namespace {

// Two resistance texts and a sign; longer inputs only repeat what these cover.
constexpr std::size_t MaxLength = 96;

std::string Quoted(std::string_view text) { return "text \"" + fuzz::Escaped(text) + "\""; }

bool SameLeg(const calc::LegParts& x, const calc::LegParts& y)
{
    return x.join == y.join && x.a == y.a && x.b == y.b;
}

bool SameSpreads(const calc::OwnSpreads& x, const calc::OwnSpreads& y)
{
    return x.tolerancePercent == y.tolerancePercent && x.tcrPpm == y.tcrPpm;
}

// The written leg reads back from its parts' texts with their spreads.
void CheckWrittenLeg(const std::string& text)
{
    const auto parsed = fuzz::ParsedOrNamedError(text, [&] { return calc::ParseWrittenLeg(text); });
    if (!parsed)
        return;
    const calc::WrittenLeg& leg = *parsed;
    const std::string written = calc::WrittenLegText(leg);
    calc::WrittenLeg again;
    try {
        again = calc::ParseWrittenLeg(written);
    } catch (const std::exception& e) {
        fuzz::Fail("the written leg reads back", Quoted(text) + " gave \"" + written + "\": " + e.what());
    }
    FUZZ_CHECK(SameLeg(leg.parts, again.parts) && SameSpreads(leg.a, again.a)
                   && (leg.parts.join == calc::Join::Single || SameSpreads(leg.b, again.b)),
               "the written leg reads back to the same parts and spreads", Quoted(text) + " gave \"" + written + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MaxLength)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckWrittenLeg(text);
    const auto parsed = fuzz::ParsedOrNamedError(text, [&] { return calc::ParseLegParts(text); });
    if (!parsed)
        return 0;
    const calc::LegParts& leg = *parsed;

    FUZZ_CHECK(!(leg.b < leg.a) && (leg.join != calc::Join::Single || leg.a == leg.b), "the parts are in order",
               Quoted(text));
    const std::string parts = calc::PartsText(leg);
    calc::LegParts again;
    try {
        again = calc::ParseLegParts(parts);
    } catch (const std::exception& e) {
        fuzz::Fail("the parts text reads back", Quoted(text) + " gave \"" + parts + "\": " + e.what());
    }
    FUZZ_CHECK(SameLeg(leg, again), "the parts text reads back to the same leg", Quoted(text) + " gave \"" + parts + "\"");

    // The value: its nearest doubles, and the leg equal to itself exactly.
    try {
        const double ohms = calc::LegOhms(leg);
        FUZZ_CHECK(ohms > 0, "the value is above 0", Quoted(text));
        FUZZ_CHECK(calc::CompareLegs(leg, again) == 0, "a leg equals itself", Quoted(text));
    } catch (const rtl::EOverflow&) {
        // A value beyond the double range, as for one resistance of it.
    } catch (const std::exception& e) {
        fuzz::Fail("only EOverflow escapes the value", Quoted(text) + ": " + typeid(e).name() + ": " + e.what());
    }
    return 0;
}
