// The named texture manager: loads every image of a folder once, then binds a texture
// to a texture unit by its short name (the file name up to its first ".").
// It owns its GL textures and deletes them when destroyed, so it must die while the
// rendering context is still current. It keeps an in-memory log that nothing shows.
#pragma once

#include "textures/Textures.h"

#include <string>
#include <unordered_map>
#include <vector>

class TTextureManager {
  public:
    // Index i means the same entry in all three; entries are only appended.
    std::vector<GLuint> TextureIDs;
    std::vector<TTextureInfo> TextureInfos;
    std::unordered_map<std::string, int> Names; // upper-cased name -> index
    std::vector<std::string> Log;

    TTextureManager() = default;
    ~TTextureManager();
    TTextureManager(const TTextureManager&) = delete;
    TTextureManager& operator=(const TTextureManager&) = delete;

    // Adds every directory entry matching Mask ("*" and "?", any case) with AddTexture,
    // while Directory is the current directory; the old one is restored on every exit.
    void AddTextureDirectory(const std::string& Directory, const std::string& Mask);
    // Loads FileName as the entry Name; returns its index (0 when the file is missing).
    int AddTexture(const std::string& FileName, const std::string& Name);
    // Makes the named texture current on TextureUnit and sets the alpha test for it;
    // an unknown name changes nothing.
    void BindTexture(const std::string& Name, GLenum TextureUnit);

    // Index of Name without regard to case, or -1.
    int IndexOf(const std::string& Name) const;
};

// The entry name of a file: its name up to, not including, its first ".".
std::string TextureEntryName(const std::string& FileName);

// Wildcard match of a file name ("*" any run, "?" one character), ASCII case ignored.
bool MatchesFileMask(const std::string& FileName, const std::string& Mask);
