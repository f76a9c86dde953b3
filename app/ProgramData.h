// The program's own data read at start: the models and the textures. A file
// that cannot be used ends the start with a message that names its full path
// and says the installation looks damaged; only the logo may be missing.
#pragma once

#include "models/gl3ds.h"
#include "textures/glTextureManager.h"

#include <memory>
#include <string>

// Reads a model file and compiles it into its display list (the context must
// be current).
std::unique_ptr<TAll3dsMesh> LoadModel(const std::string& fileName,
                                       const std::string& texturePath = "");
// Every JPEG and TGA texture of the folder; a missing logo costs one stderr
// line, and the logo pass then draws nothing.
void LoadTextureFolder(TTextureManager& textures, const std::string& folder);
