// Helpers shared by the model readers: file endings, opening files, reading a
// whole stream, ASCII case folding.
#include "models/ModelFiles.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <stdexcept>

// Gets model files into memory and folds names for comparison; a three-letter ending keeps its
// dot, so "Ball.3DS" gives ".3ds".
std::string FileEnding(const std::string& fileName) {
    return LowerCase(fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName);
}

std::ifstream OpenModelFile(const std::string& fileName) {
    std::ifstream stream(fileName, std::ios::binary);
    if (!stream)
        throw std::runtime_error("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
    return stream;
}

std::string ReadStream(std::istream& stream) {
    // Buffer iterators copy each byte, white space and zeros included, where formatted reading
    // would skip white space.
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string LowerCase(std::string s) {
    // Only A to Z change, whatever the locale, so the bytes of UTF-8 letters beyond ASCII stay
    // intact.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string UpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}
