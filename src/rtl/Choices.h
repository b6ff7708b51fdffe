// A choice's table: each value beside the one word that spells it (and a line of help where it has one), read everywhere it is named.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {

template <class Value>
struct Choice {
    Value value;
    std::string_view name;
    std::string_view help = {};
};

// The value type of a table of choices (an array or a span of them).
template <class Table>
using ChoiceValue = std::remove_cvref_t<decltype(std::begin(std::declval<const Table&>())->value)>;

// The value the word spells, or nothing.
template <class Table>
constexpr std::optional<ChoiceValue<Table>> ChoiceNamed(const Table& table, std::string_view name)
{
    for (const auto& choice : table)
        if (choice.name == name)
            return choice.value;
    return std::nullopt;
}

// The entry of a value; every value of the enumeration has one.
template <class Table>
constexpr const auto& ChoiceOf(const Table& table, ChoiceValue<Table> value)
{
    for (const auto& choice : table)
        if (choice.value == value)
            return choice;
    return *std::begin(table);
}

template <class Table>
constexpr std::string_view ChoiceName(const Table& table, ChoiceValue<Table> value)
{
    return ChoiceOf(table, value).name;
}

// Whether entry i holds value i (the table can be indexed by the value) and no two words are
// the same or empty: each table is checked so at compile time.
template <class Table>
constexpr bool InValueOrder(const Table& table)
{
    std::size_t i = 0;
    for (const auto& choice : table) {
        if (static_cast<std::size_t>(choice.value) != i++ || choice.name.empty())
            return false;
        for (const auto& other : table)
            if (&other != &choice && other.name == choice.name)
                return false;
    }
    return true;
}

// The words in the table's order between separators: "order, error, span, total", "lines|csv|json".
template <class Table>
std::string ChoiceNames(const Table& table, std::string_view separator)
{
    std::string names;
    for (const auto& choice : table) {
        if (!names.empty())
            names += separator;
        names += choice.name;
    }
    return names;
}

}  // namespace rtl
