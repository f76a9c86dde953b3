// Lines, fields and locale-independent numbers for the text readers (see the header).
#include "models/TextLines.h"

#include "models/gl3ds.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Going through unsigned char keeps bytes above 127, such as those of UTF-8 letters, out of the
// separators; as plain signed chars they would be negative and pass the comparison.
bool IsSeparator(char c, bool commas) {
    return static_cast<unsigned char>(c) <= ' ' || (commas && c == ',');
}

// The field as the message quotes it: long fields are cut.
std::string Quoted(std::string_view field) {
    constexpr std::size_t Longest = 40;
    std::string s(1, '"');
    s.append(field.substr(0, Longest));
    if (field.size() > Longest)
        s.append("...");
    s.push_back('"');
    return s;
}

// from_chars reads with the full stop whatever the locale; it takes no '+' sign.
template <typename T> bool ParseWhole(std::string_view field, T& value) {
    // One leading plus is dropped so that "+5" reads as 5. "+-5" keeps its plus and is refused by
    // from_chars, instead of passing as -5.
    if (field.size() > 1 && field.front() == '+' && field[1] != '-')
        field.remove_prefix(1);
    const char* end = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(field.data(), end, value);
    // The whole field has to be consumed: "12abc" stops at 'a' and fails, as do an empty field and
    // a value outside T's range.
    return error == std::errc() && ptr == end;
}

} // namespace

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

TTextLines::TTextLines(std::string text, std::string origin)
    : Text(std::move(text)), Origin(std::move(origin)) {
    std::string_view rest = Text;
    // Cuts the text at each LF and drops one CR before it: "a\r\nb\n" gives "a" and "b". A final
    // line break adds no empty line, and an empty text gives no lines.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // The view points into Text, so Text must not be changed or moved once the lines are
        // built.
        Lines.push_back(line);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

std::string_view TTextLines::Line(int i, std::string_view what) const {
    if (i < 0 || i >= Count())
        Refuse(i, "the file ends where " + std::string(what) + " should be");
    return Lines[i];
}

bool TTextLines::StartsWith(int i, std::string_view keyword) const {
    return i >= 0 && i < Count() && Lines[i].starts_with(keyword);
}

std::string TTextLines::Unquoted(int i, std::string_view what) const {
    std::string s;
    for (char c : Line(i, what))
        if (c != '"')
            s += c;
    return s;
}

void TTextLines::Split(std::string_view line, TFields& out, bool commas) {
    out.clear();
    std::size_t k = 0;
    while (k < line.size()) {
        if (IsSeparator(line[k], commas)) {
            ++k;
            continue;
        }
        // A quoted field runs to the next quote, or to the end of the line when none follows, and
        // may be empty. A quote also ends an unquoted field, so ab"c d" gives ab and c d.
        if (line[k] == '"') {
            const std::size_t close = line.find('"', k + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            out.push_back(line.substr(k + 1, end - k - 1));
            k = end + 1;
            continue;
        }
        const std::size_t start = k;
        while (k < line.size() && !IsSeparator(line[k], commas) && line[k] != '"')
            ++k;
        out.push_back(line.substr(start, k - start));
    }
}

TFields TTextLines::Fields(int i, std::size_t least, std::string_view what) const {
    TFields fields;
    Split(Line(i, what), fields);
    if (fields.size() < least)
        Refuse(i, std::string(what) + " needs " + std::to_string(least) + " fields, the line has " +
                      std::to_string(fields.size()));
    return fields;
}

// Just the length of keyword is used here, so the caller must already know that the line starts
// with it, for example from StartsWith.
int32_t TTextLines::IntAfter(int i, std::string_view keyword) const {
    return Int(i, Trimmed(Line(i, keyword).substr(keyword.size())));
}

int32_t TTextLines::CountAfter(int i, std::string_view keyword, int linesEach) const {
    return CheckCount(i, IntAfter(i, keyword), linesEach);
}

int32_t TTextLines::CountLine(int i, int linesEach, std::string_view what) const {
    // The field is a view into Text, so it stays valid after the temporary vector is gone.
    return CheckCount(i, Int(i, Fields(i, 1, what)[0]), linesEach);
}

int32_t TTextLines::CheckCount(int i, int32_t count, int linesEach) const {
    if (count < 0)
        Refuse(i, "the count " + std::to_string(count) + " is negative");
    // Formed in 64 bits, since a large count times linesEach could overflow an int. With 10 lines
    // and i = 3, 6 lines are left: a count of 2 at 3 lines each passes, a count of 3 needs 9 and
    // is refused.
    const int64_t needed = int64_t{count} * linesEach;
    const int64_t left = Count() - (int64_t{i} + 1);
    if (needed > left)
        Refuse(i, "the count " + std::to_string(count) + " needs at least " +
                      std::to_string(needed) + " more lines, but the file has " +
                      std::to_string(left));
    return count;
}

float TTextLines::Float(int i, std::string_view field) const {
    float value = 0;
    if (!ParseWhole(field, value))
        Refuse(i, Quoted(field) + " is not a decimal number");
    return value;
}

int32_t TTextLines::Int(int i, std::string_view field) const {
    int32_t value = 0;
    if (!ParseWhole(field, value))
        Refuse(i, Quoted(field) + " is not an integer");
    return value;
}

int32_t TTextLines::RoundedInt(int i, std::string_view field) const {
    double value = 0;
    if (!ParseWhole(field, value))
        Refuse(i, Quoted(field) + " is not a decimal number");
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The test has to precede the cast, which is undefined for values an int32_t cannot hold.
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max()))
        Refuse(i, Quoted(field) + " is out of the range of a frame number");
    return static_cast<int32_t>(rounded);
}

void TTextLines::Refuse(int i, const std::string& reason) const {
    throw TModelError(Origin + "->line " + std::to_string(i + 1) + ": " + reason);
}
