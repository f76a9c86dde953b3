// Booleans in their hand-written spellings, and quoting for messages.
#include "settings/SettingValues.h"

#include <algorithm>
#include <array>

namespace {

// Counts bytes of the input, not of the result: an escaped byte takes four characters, so 40
// control bytes give 160 characters between the quotes.
constexpr std::size_t LongestQuote = 40;

} // namespace

// Works on unsigned bytes and plain ranges, so the locale plays no part and the bytes of a UTF-8
// letter pass through unchanged.
std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    });
    return text;
}

bool ParseBoolean(const std::string& value, bool& out) {
    static const std::array<const char*, 4> yes = {"true", "yes", "on", "1"};
    static const std::array<const char*, 4> no = {"false", "no", "off", "0"};
    const std::string word = Lowered(value);
    for (std::size_t i = 0; i < yes.size(); ++i) {
        // The two tables are walked by one index, so they must stay equally long. "OFF" becomes
        // "off", matches no[2], and `out` is false because yes[2] is "on".
        if (word == yes[i] || word == no[i]) {
            out = word == yes[i];
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < LongestQuote; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7f) {
            // The high four bits pick the first digit and the low four the second: byte 0x1b
            // becomes \x1b.
            quoted += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        } else if (byte == '"' || byte == '\\') {
            quoted += {'\\', char(byte)};
        } else {
            quoted += char(byte);
        }
    }
    // The dots stand outside the closing quote, so they can't be taken for part of the text.
    // Exactly 40 bytes get none.
    quoted += text.size() > LongestQuote ? "\"..." : "\"";
    return quoted;
}
