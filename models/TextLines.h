// Line-oriented reading shared by the text model, text skeleton and BVH readers:
// the file as lines (LF or CRLF), fields split at spaces, tabs and commas (a field
// in double quotes keeps them), and numbers read with the full stop as decimal
// separator whatever the locale. Every refusal is a TModelError that names the
// reader and the 1-based line. Lines are views into the text this object owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TFields = std::vector<std::string_view>;

// s without the spaces and control characters at either end.
std::string_view Trimmed(std::string_view s);

class TTextLines {
  public:
    // origin names the reader in messages, e.g. "TAll3dsMesh->ReadText".
    TTextLines(std::string text, std::string origin);
    TTextLines(const TTextLines&) = delete;
    TTextLines& operator=(const TTextLines&) = delete;

    int Count() const { return static_cast<int>(Lines.size()); }
    std::size_t Size() const { return Text.size(); }
    // Line i (0-based); refuses a line beyond the end, naming what was expected.
    std::string_view Line(int i, std::string_view what) const;
    bool StartsWith(int i, std::string_view keyword) const;
    // Line i with every double quote removed.
    std::string Unquoted(int i, std::string_view what) const;
    // The fields of line i; refuses a line with fewer than least of them.
    TFields Fields(int i, std::size_t least, std::string_view what) const;
    // The decimal integer after keyword at the start of line i.
    int32_t IntAfter(int i, std::string_view keyword) const;
    // Counts of records of linesEach lines that must all follow line i: the
    // integer after keyword, or the first field of line i. A negative count, or
    // one that promises more lines than the file has left, is refused.
    int32_t CountAfter(int i, std::string_view keyword, int linesEach) const;
    int32_t CountLine(int i, int linesEach, std::string_view what) const;

    float Float(int i, std::string_view field) const;
    int32_t Int(int i, std::string_view field) const;
    // A key time rounded to the nearest integer, halves to the even one.
    int32_t RoundedInt(int i, std::string_view field) const;

    [[noreturn]] void Refuse(int i, const std::string& reason) const;

    // Splits a line into fields (see above), reusing out's storage; without
    // commas, only spaces and control characters separate fields.
    static void Split(std::string_view line, TFields& out, bool commas = true);

  private:
    int32_t CheckCount(int i, int32_t count, int linesEach) const;

    std::string Text;
    std::vector<std::string_view> Lines;
    std::string Origin;
};
