// Model classes: loading by file ending, the preparation steps every reader runs
// (normals, bounds, transparency order, pivots, scale), and drawing with
// fixed-function OpenGL. The 3DS reader itself lives in Read3ds.cpp.
// GL is touched only by Draw, Apply, BuildDisplayList, LoadTextures and the
// destructors of objects that hold GL names.
#include "models/gl3ds.h"

#include "models/ModelFiles.h"
#include "models/gl3DSMath.h"
#include "textures/Textures.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

// Marks "no material applied yet"; no real material position takes it.
constexpr int NoMaterialYet = 999;

} // namespace

// ---- T3dsMaterial ------------------------------------------------------------

T3dsMaterial::~T3dsMaterial() {
    // Names are 0 for materials read without textures: then no GL call is made.
    if (HasTexture && Texture != 0)
        glDeleteTextures(1, &Texture);
    if (DetailTexture != 0)
        glDeleteTextures(1, &DetailTexture);
}

void T3dsMaterial::Apply() const {
    glDisable(GL_TEXTURE_2D);
    const GLfloat diffuse[4] = {Diffuse.x, Diffuse.y, Diffuse.z, Alpha};
    GLfloat ambient[4] = {Ambient.x, Ambient.y, Ambient.z, 1.0f};
    // Without an ambient colour of its own the material takes half its diffuse colour, so a
    // diffuse 0.8 gives an ambient 0.4.
    if (!HasAmbient) {
        ambient[0] = Diffuse.x / 2;
        ambient[1] = Diffuse.y / 2;
        ambient[2] = Diffuse.z / 2;
    }
    const GLfloat specular[4] = {Specular.x, Specular.y, Specular.z, 1.0f};
    const GLfloat emission[4] = {0, 0, 0, 1};
    const GLfloat shininess = 1.0f;
    // Blending is switched off first and back on below for an alpha under 1, so a translucent
    // material does not leave it on for the opaque one applied after it.
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, &shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    // The current colour is what OpenGL shades with when lighting is off; it repeats the ambient
    // colour and alpha for that case.
    glColor4f(ambient[0], ambient[1], ambient[2], Alpha);
    if (Alpha < 1.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (HasTexture) {
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, Texture);
    }
    if (TwoSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
}

void T3dsMaterial::LoadTextures() {
    if (!HasTexture)
        return;
    const std::string path = Owner ? Owner->TexturePath : std::string();
    DetailTexture = 0;
    GLuint name = Texture;
    LoadTexture(LowerCase(path + TextureFile), name, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    Texture = name;
    // The search is case-sensitive and matches anywhere in the name: "rock_detail" loads the
    // second texture, "Detail" does not.
    if (Name.find("detail") != std::string::npos) {
        GLuint detail = DetailTexture;
        LoadTexture(LowerCase(path + "detail.jpg"), detail, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
        DetailTexture = detail;
    }
    TextureFormat = LastTexture.Format;
}

// ---- T3dsMesh ------------------------------------------------------------------

void T3dsMesh::Draw() const {
    if (IndexCount == 0)
        return;
    int last = NoMaterialYet;
    const int triangles = IndexCount / 3;
    for (int t = 0; t < triangles; ++t) {
        // A mesh without material groups names no material at all (-1).
        const int m = FaceMaterials.empty() ? -1 : FaceMaterials[t];
        // The index -1 differs from the starting value too, so a mesh without groups enters this
        // branch once, applies nothing and keeps the current state.
        if (m != last) {
            if (Owner && m >= 0 && m < static_cast<int>(Owner->Materials.size()))
                Owner->Materials[m]->Apply();
            last = m;
        }
        // The primitive is opened per triangle because Apply changes state with calls that OpenGL
        // does not allow between glBegin and glEnd.
        glBegin(GL_TRIANGLES);
        for (int k = 3 * t; k < 3 * t + 3; ++k) {
            const uint16_t vertex = Indices[k];
            // A texture coordinate list shorter than the vertex list gives (0, 0).
            const TTexCoord uv = vertex < TexCoords.size() ? TexCoords[vertex] : TTexCoord{0, 0};
            glNormal3fv(&Normals[NormalIndices[k]].x);
            glMultiTexCoord2f(GL_TEXTURE0, uv.u, uv.v);
            glVertex3fv(&Vertices[vertex].x);
        }
        glEnd();
    }
}

void T3dsMesh::CalculateBounds() {
    if (IndexCount == 0)
        return;
    // Starting from the first indexed vertex rather than from zero keeps the origin out of the box
    // unless the mesh reaches it. Vertices that no index names do not count.
    BoundsMin = BoundsMax = Vertices[Indices[0]];
    for (int i = 0; i < IndexCount; ++i) {
        const TVector3f& v = Vertices[Indices[i]];
        BoundsMin = {std::min(BoundsMin.x, v.x), std::min(BoundsMin.y, v.y),
                     std::min(BoundsMin.z, v.z)};
        BoundsMax = {std::max(BoundsMax.x, v.x), std::max(BoundsMax.y, v.y),
                     std::max(BoundsMax.z, v.z)};
    }
}

// ---- TAll3dsMesh -----------------------------------------------------------------

TAll3dsMesh::~TAll3dsMesh() {
    if (DisplayList > 0)
        glDeleteLists(DisplayList, 1);
    // Destroying the materials here deletes their textures, so the context must still be current
    // at this point.
    Clear();
}

void TAll3dsMesh::Clear() {
    Meshes.clear();
    Materials.clear();
    DrawOrder.clear();
    MeshCount = 0;
    MaterialCount = 0;
}

// FileName and, for a known ending, FileFormat are set before the file is opened, so they describe
// the attempted file even when opening or reading throws.
void TAll3dsMesh::LoadFromFile(const std::string& fileName) {
    FileName = fileName;
    const std::string ending = FileEnding(fileName);
    if (ending == ".3ds") {
        FileFormat = 1;
        std::ifstream stream = OpenModelFile(fileName);
        Read3ds(stream);
    } else if (ending == ".txt") {
        FileFormat = 8;
        std::ifstream stream = OpenModelFile(fileName);
        ReadText(stream);
        stream.close();
        if (HasBones) {
            // The skeleton opens the same file again and reads its bones section. It has to be
            // complete before ApplyBindPose, which moves the vertices ReadText has just stored.
            Skeletons.push_back(std::make_unique<TSkeleton>(this));
            ++SkeletonCount;
            Skeletons.back()->LoadFromFile(fileName);
            ApplyBindPose();
        }
    } else if (ending == ".bin") {
        FileFormat = 64;
        std::ifstream stream = OpenModelFile(fileName);
        ReadBinary(stream);
    } // other endings load nothing and report nothing
}

void TAll3dsMesh::BuildDisplayList() {
    if (DisplayList > 0)
        glDeleteLists(DisplayList, 1);
    DisplayList = 0; // Draw must draw the meshes while the list is compiled
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    Draw();
    glEndList();
    // Stored only after the list is finished, because Draw calls the list as soon as this is
    // non-zero. The list holds the geometry and material state of this moment; later changes to
    // either need a new build.
    DisplayList = list;
}

void TAll3dsMesh::Draw() const {
    if (DisplayList > 0) {
        glCallList(DisplayList);
        return;
    }
    // DrawOrder holds positions in Meshes and must have at least MeshCount entries.
    for (int i = 0; i < MeshCount; ++i)
        Meshes[DrawOrder[i]]->Draw();
}

// With several materials of the same name the one at the lowest position is found.
int TAll3dsMesh::FindMaterial(const std::string& name) const {
    const std::string wanted = UpperCase(name);
    for (std::size_t i = 0; i < Materials.size(); ++i)
        if (UpperCase(Materials[i]->Name) == wanted)
            return static_cast<int>(i);
    return -1;
}

// Vertices must already be in their final place, as the normals are not updated when vertices move
// later. A throw leaves the meshes handled so far with their new normals.
void TAll3dsMesh::CalculateNormals() {
    for (const auto& mesh : Meshes) {
        if (mesh->IndexCount <= 0)
            continue;
        mesh->Normals.assign(mesh->VertexCount, TVector3f{0, 0, 0});
        mesh->NormalIndices.assign(mesh->IndexCount, 0);
        const std::vector<uint16_t>& idx = mesh->Indices;
        for (int t = 0; t < mesh->IndexCount / 3; ++t) {
            const uint16_t a = idx[3 * t], b = idx[3 * t + 1], c = idx[3 * t + 2];
            const TVector3f n = FaceNormal(mesh->Vertices[a], mesh->Vertices[b], mesh->Vertices[c]);
            mesh->NormalIndices[3 * t] = a;
            mesh->NormalIndices[3 * t + 1] = b;
            mesh->NormalIndices[3 * t + 2] = c;
            // A vertex shared by several triangles keeps the normal of the last one that names it.
            mesh->Normals[a] = mesh->Normals[b] = mesh->Normals[c] = n;
            // FaceNormal returns a zero vector when the corners coincide or lie on a line, for
            // example when a and b are the same vertex. Its negated zeros still compare equal to
            // 0.
            if (n.x == 0 && n.y == 0 && n.z == 0)
                throw TModelError("Zero normalvector encountered, in mesh \"" + mesh->Name +
                                  "\" at face no." + std::to_string(t + 1));
        }
    }
}

void TAll3dsMesh::CalculateBounds() {
    // The model's box starts as the origin itself, so a single mesh reaching from 2 to 3 in x
    // gives a box from 0 to 3.
    BoundsMin = BoundsMax = {0, 0, 0};
    for (const auto& mesh : Meshes) {
        if (mesh->IndexCount <= 0)
            continue;
        mesh->CalculateBounds();
        for (const TVector3f& v : {mesh->BoundsMin, mesh->BoundsMax}) {
            BoundsMin = {std::min(BoundsMin.x, v.x), std::min(BoundsMin.y, v.y),
                         std::min(BoundsMin.z, v.z)};
            BoundsMax = {std::max(BoundsMax.x, v.x), std::max(BoundsMax.y, v.y),
                         std::max(BoundsMax.z, v.z)};
        }
    }
}

// Blended triangles need the opaque ones behind them drawn first. Meshes are sorted into two
// groups, not by depth, and the swaps can change the order within a group. FaceMaterials and the
// materials' Alpha must be filled in before the call.
void TAll3dsMesh::SortTransparentMeshes() {
    // One translucent triangle is enough to count the whole mesh as translucent. A material
    // position beyond the list is ignored.
    auto translucent = [this](int position) {
        for (uint16_t m : Meshes[position]->FaceMaterials)
            if (m < Materials.size() && Materials[m]->Alpha < 1.0f)
                return true;
        return false;
    };
    int moved = 0;
    int i = 0;
    // The last moved entries are the translucent ones already placed, so the scan stops before
    // them. With A and C translucent and B opaque, A B C becomes C B A, then B C A.
    while (i < MeshCount - 1 && i < MeshCount - moved) {
        if (translucent(DrawOrder[i])) {
            ++moved;
            // The position i is not advanced after a swap, because the mesh brought in from the
            // back has not been tested yet.
            std::swap(DrawOrder[i], DrawOrder[MeshCount - moved]);
        } else {
            ++i;
        }
    }
}

// Expects the reader to have filled meshes, materials and DrawOrder. Bounds come from the vertices
// as they stand, so pivots and scale belong before this call.
void TAll3dsMesh::Prepare() {
    CalculateBounds();
    SortTransparentMeshes();
    if (!NoTextures)
        for (const auto& material : Materials)
            material->LoadTextures();
}

// Pivots are in the units of the unscaled vertices, so this step comes before ApplyScale. The
// pivot is kept afterwards, and a second call would subtract it again.
void TAll3dsMesh::ApplyPivots() {
    // The pivot is used as the file gives it, without exchanging its axes.
    for (const auto& mesh : Meshes) {
        if (mesh->VertexCount <= 0)
            continue;
        for (TVector3f& v : mesh->Vertices)
            v = VectorSubtract(v, mesh->Pivot);
    }
}

// Scale must be set beforehand, as its initial 0 would collapse every vertex onto the origin. A
// Scale of 0.5 turns (2, 4, 6) into (1, 2, 3); each call multiplies again, and Pivot stays
// unscaled.
void TAll3dsMesh::ApplyScale() {
    for (const auto& mesh : Meshes) {
        if (mesh->VertexCount <= 0)
            continue;
        for (TVector3f& v : mesh->Vertices)
            v = {v.x * Scale, v.y * Scale, v.z * Scale};
    }
}
