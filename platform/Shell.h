// Desktop shell services: opening a web address in the user's browser and
// choosing the working folder at start.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Asks the desktop to open the address; failures are ignored by design (the
// caller has nothing sensible to do about a missing browser).
void OpenURL(const std::string& url);

// Where an installed program's data lies, seen from the folder holding the
// program (PREFIX/bin/pendix with PREFIX/share/pendix/data).
inline const char* const InstalledDataFolder = "../share/pendix";

// Picks the folder that holds data/: the executable's folder when it has one
// (the build tree), else InstalledDataFolder beside it when that has one (an
// installed program), else the current folder. Pure, so it can be tested with
// made-up folders.
std::filesystem::path ChooseWorkingFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& currentFolder);

// The folders looked in for data/, in the order above.
std::vector<std::filesystem::path>
DataFolderCandidates(const std::filesystem::path& executableFolder,
                     const std::filesystem::path& currentFolder);

// The program's README on this machine, seen from the folder holding data/:
// README.md there (the build tree), else doc/pendix/README.md beside it (an
// installation: PREFIX/share/doc/pendix). Empty when neither exists.
std::filesystem::path FindReadme(const std::filesystem::path& dataFolderParent);
// A file:// address for an absolute path, every byte outside the unreserved
// set and '/' percent-encoded.
std::string FileAddress(const std::filesystem::path& file);
// Makes the folder chosen above the working folder and returns it. Raises an
// error naming every folder searched, and saying that the installation looks
// damaged, when none of them holds data/.
std::filesystem::path SetWorkingFolderToData();
