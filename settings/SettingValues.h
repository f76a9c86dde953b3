// The values of the settings file's lines as people write them by hand, and
// what the file held shown safely on a terminal.
#pragma once

#include <string>

// The text in lower case (ASCII letters only).
std::string Lowered(std::string text);

// true/false, yes/no, on/off and 1/0, in any letter case; false when `value`
// is none of them (out unchanged).
bool ParseBoolean(const std::string& value, bool& out);

// A piece of the file for a message: in double quotes, at most 40 bytes of
// it, control and non-ASCII bytes written as \xNN.
std::string Quoted(const std::string& text);
