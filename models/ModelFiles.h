// Small helpers shared by the model readers: the ending that chooses a reader,
// opening a model file read-only, a whole stream as bytes, and ASCII case folding
// for the names the model and skeleton look up. No GL.
#pragma once

#include <fstream>
#include <istream>
#include <string>

// The last four characters of the file name, lower-cased (the whole name when shorter).
std::string FileEnding(const std::string& fileName);
// A read-only binary stream of the file; throws std::runtime_error naming the
// file and the system's reason when it cannot be opened.
std::ifstream OpenModelFile(const std::string& fileName);
// Everything left in the stream.
std::string ReadStream(std::istream& stream);
std::string LowerCase(std::string s);
std::string UpperCase(std::string s);
