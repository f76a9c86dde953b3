// pendix-inspect model and skeleton: reads a model file (3DS, text, binary) or a
// skeleton (text model, BVH) with the program's own readers, without GL (textures
// are not loaded), and prints what it found as JSON. A file the reader refuses
// gives one line on stderr naming the file and the reason.
#include "tools/Inspect.h"

#include "models/ModelFiles.h"
#include "models/gl3ds.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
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

const char* FormatName(uint32_t format) {
    switch (format) {
    case 1:
        return "3ds";
    case 8:
        return "txt";
    default:
        return "bin";
    }
}

void PrintJson(const TAll3dsMesh& model) {
    std::printf("{\"format\": \"%s\", \"meshes\": [", FormatName(model.FileFormat));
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

void PrintJson(const TSkeleton& skeleton) {
    std::printf("{\"bones\": [");
    for (std::size_t i = 0; i < skeleton.Bones.size(); ++i) {
        const T3dsBone& bone = *skeleton.Bones[i];
        std::printf("%s\n  {\"name\": %s, \"parent\": %s, \"channel_order\": %d, "
                    "\"position_keys\": %d, \"rotation_keys\": %d}",
                    i ? "," : "", JsonString(bone.Name).c_str(),
                    bone.Parent ? JsonString(bone.Parent->Name).c_str() : "null", bone.ChannelOrder,
                    bone.PositionKeyCount, bone.RotationKeyCount);
    }
    std::printf("],\n \"frame_count\": %d, \"current_frame\": %d}\n", skeleton.FrameCount,
                skeleton.CurrentFrame);
}

// Reads the file into a new object of type T when its ending is one of the given
// ones and prints it; otherwise, or when the reader refuses it, one line on stderr.
template <typename T>
int Inspect(int argc, char** argv, const char* usage, std::initializer_list<const char*> endings,
            const char* refusal) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    const std::string fileName = argv[1];
    bool known = false;
    for (const char* ending : endings)
        known = known || FileEnding(fileName) == ending;
    if (!known)
        return Refuse(fileName, refusal);
    T object;
    if constexpr (std::is_same_v<T, TAll3dsMesh>)
        object.NoTextures = true; // no GL context here
    try {
        object.LoadFromFile(fileName);
    } catch (const std::exception& error) {
        return Refuse(fileName, error.what());
    }
    PrintJson(object);
    return 0;
}

} // namespace

int InspectModel(int argc, char** argv) {
    return Inspect<TAll3dsMesh>(argc, argv, "pendix-inspect model FILE", {".3ds", ".txt", ".bin"},
                                "not a model file name (by its ending; reads .3ds, .txt, .bin)");
}

int InspectSkeleton(int argc, char** argv) {
    return Inspect<TSkeleton>(argc, argv, "pendix-inspect skeleton FILE", {".txt", ".bvh"},
                              "not a skeleton file name (by its ending; reads .txt, .bvh)");
}
