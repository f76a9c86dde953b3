// pendix-inspect model: reads a model file with the program's own reader, without
// GL (textures are not loaded), and prints its meshes and materials as JSON. A file
// the reader refuses gives one line on stderr naming the file and the reason.
#include "tools/Inspect.h"

#include "models/gl3ds.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The reason may quote names from the file, which can hold any byte: control
// characters are written as \xNN so the refusal stays one line.
int Refuse(const std::string& fileName, const std::string& reason) {
    std::string line;
    for (unsigned char c : reason) {
        if (c < 0x20 || c == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\x%02X", c);
            line += buffer;
        } else {
            line += static_cast<char>(c);
        }
    }
    std::fprintf(stderr, "pendix-inspect: %s: %s\n", fileName.c_str(), line.c_str());
    return 1;
}

// Names in model files are raw bytes: anything outside printable ASCII is escaped,
// bytes from 0x80 up as Latin-1 code points, so the output is always valid JSON.
std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string JsonNumber(float f) {
    if (!std::isfinite(f))
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(f));
    return buffer;
}

std::string JsonVector(const TVector3f& v) {
    std::string out = "[";
    out += JsonNumber(v.x);
    out += ", ";
    out += JsonNumber(v.y);
    out += ", ";
    out += JsonNumber(v.z);
    out += "]";
    return out;
}

// Materials used by the mesh's triangles, in order of first use; null for a
// triangle whose group names a material the file does not define.
std::string MeshMaterials(const TAll3dsMesh& model, const T3dsMesh& mesh) {
    std::vector<int> seen;
    std::string out = "[";
    for (uint16_t m : mesh.FaceMaterials) {
        bool known = false;
        for (int s : seen)
            known = known || s == m;
        if (known)
            continue;
        seen.push_back(m);
        if (seen.size() > 1)
            out += ", ";
        out += m < model.Materials.size() ? JsonString(model.Materials[m]->Name) : "null";
    }
    return out + "]";
}

void PrintJson(const TAll3dsMesh& model) {
    std::printf("{\"format\": \"3ds\", \"meshes\": [");
    for (std::size_t i = 0; i < model.Meshes.size(); ++i) {
        const T3dsMesh& mesh = *model.Meshes[i];
        std::printf("%s\n  {\"name\": %s, \"vertices\": %d, \"indices\": %d, \"materials\": %s, "
                    "\"bounds\": {\"min\": %s, \"max\": %s}}",
                    i ? "," : "", JsonString(mesh.Name).c_str(), mesh.VertexCount, mesh.IndexCount,
                    MeshMaterials(model, mesh).c_str(), JsonVector(mesh.BoundsMin).c_str(),
                    JsonVector(mesh.BoundsMax).c_str());
    }
    std::printf("],\n \"materials\": [");
    for (std::size_t i = 0; i < model.Materials.size(); ++i) {
        const T3dsMaterial& material = *model.Materials[i];
        std::printf("%s\n  {\"name\": %s, \"texture_file\": %s, \"alpha\": %s, "
                    "\"two_sided\": %s}",
                    i ? "," : "", JsonString(material.Name).c_str(),
                    material.HasTexture ? JsonString(material.TextureFile).c_str() : "null",
                    JsonNumber(material.Alpha).c_str(), material.TwoSided ? "true" : "false");
    }
    std::printf("]}\n");
}

bool EndsWith3ds(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ending == ".3ds";
}

} // namespace

int InspectModel(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pendix-inspect model FILE\n");
        return 2;
    }
    const std::string fileName = argv[1];
    if (!EndsWith3ds(fileName))
        return Refuse(fileName, "not a model file name (by its ending; reads .3ds)");
    TAll3dsMesh model;
    model.NoTextures = true; // no GL context here
    try {
        model.LoadFromFile(fileName);
    } catch (const std::exception& error) {
        return Refuse(fileName, error.what());
    }
    PrintJson(model);
    return 0;
}
