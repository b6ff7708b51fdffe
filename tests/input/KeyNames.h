// Readable names of typed characters and texts for the input tests' failure messages.
#pragma once

#include <cstdio>
#include <string>

inline std::string KeyName(char key)
{
    const auto byte = static_cast<unsigned char>(key);
    if (byte == 0)
        return "dropped (0)";
    if (byte == 8)
        return "Backspace";
    if (byte == 13)
        return "Enter";
    if (byte == ' ')
        return "blank";
    char buf[16];
    if (byte < 0x20 || byte >= 0x7F)
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(byte));
    else
        std::snprintf(buf, sizeof buf, "'%c'", key);
    return buf;
}

// Quotes a text, escaping control and high bytes; long texts are shortened around their middle.
inline std::string TextName(const std::string& text)
{
    auto escape = [](const std::string& part) {
        std::string out;
        for (char ch : part) {
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20 || byte >= 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(byte));
                out += buf;
            } else {
                out += ch;
            }
        }
        return out;
    };
    if (text.size() <= 24)
        return "\"" + escape(text) + "\"";
    return "\"" + escape(text.substr(0, 8)) + "..." + escape(text.substr(text.size() - 8)) + "\" ("
        + std::to_string(text.size()) + " chars)";
}

inline std::string KeysName(const std::string& keys)
{
    std::string out;
    for (char key : keys) {
        if (!out.empty())
            out += ",";
        out += KeyName(key);
    }
    return out;
}
