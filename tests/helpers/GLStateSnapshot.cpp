// The state snapshot: glGet queries by name, per texture unit where the state is.
#include "tests/helpers/GLStateSnapshot.h"

#include <epoxy/gl.h>

#include <sstream>

namespace {

// Collects GL state as a flat list of named numbers and compares two such lists as text.
// GLStateSnapshot runs the query tables, then the enables, then TextureUnit for units 0 to 3, with
// TSnapshot appending each result. The order of entries is fixed, which lets GLStateDifferences
// pair them by index. Reading per-unit state means switching the active units, so both selectors
// are saved first and put back last.
struct TSnapshot {
    std::vector<TGLStateValue> Values;

    // Shared by Ints and Floats, which supply the value type and the matching glGet call.
    // Everything is stored as double, which holds each GLint and GLfloat exactly, so a later
    // comparison loses nothing.
    template <typename TValue, typename TGet>
    void Add(const std::string& name, GLenum query, int count, TGet get) {
        // Sixteen values hold a 4x4 matrix, the largest count in use; a query with a greater count
        // would overrun the array. Starting from zero keeps entries defined if GL writes fewer
        // values than count.
        TValue v[16] = {};
        get(query, v);
        for (int i = 0; i < count; ++i) {
            // Only multi-value queries get an index: the viewport becomes "viewport[0]" to
            // "viewport[3]", the matrix mode stays plain.
            Values.push_back(
                {count > 1 ? name + "[" + std::to_string(i) + "]" : name, double(v[i])});
        }
    }
    void Ints(const std::string& name, GLenum query, int count) {
        Add<GLint>(name, query, count, [](GLenum q, GLint* v) { glGetIntegerv(q, v); });
    }
    void Floats(const std::string& name, GLenum query, int count) {
        Add<GLfloat>(name, query, count, [](GLenum q, GLfloat* v) { glGetFloatv(q, v); });
    }
    void Enabled(const std::string& name, GLenum state) {
        Values.push_back({name + " enabled", double(glIsEnabled(state))});
    }
};

// One table row: the label used in the report, the GL name to query and how many values that query
// returns. Count must match GL's own number, since Add stores exactly that many.
struct TQuery {
    const char* Name;
    GLenum Query;
    int Count;
};

// State read as integers, which suits enums, object names, masks and depths. A new row here is
// picked up by GLStateSnapshot without further change.
const TQuery IntegerQueries[] = {
    {"current program", GL_CURRENT_PROGRAM, 1},
    {"matrix mode", GL_MATRIX_MODE, 1},
    {"array buffer", GL_ARRAY_BUFFER_BINDING, 1},
    {"element array buffer", GL_ELEMENT_ARRAY_BUFFER_BINDING, 1},
    {"framebuffer", GL_FRAMEBUFFER_BINDING, 1},
    {"viewport", GL_VIEWPORT, 4},
    {"scissor box", GL_SCISSOR_BOX, 4},
    {"modelview stack depth", GL_MODELVIEW_STACK_DEPTH, 1},
    {"projection stack depth", GL_PROJECTION_STACK_DEPTH, 1},
    {"attribute stack depth", GL_ATTRIB_STACK_DEPTH, 1},
    {"client attribute stack depth", GL_CLIENT_ATTRIB_STACK_DEPTH, 1},
    {"colour write mask", GL_COLOR_WRITEMASK, 4},
    {"blend source", GL_BLEND_SRC_RGB, 1},
    {"blend destination", GL_BLEND_DST_RGB, 1},
    {"blend source alpha", GL_BLEND_SRC_ALPHA, 1},
    {"blend destination alpha", GL_BLEND_DST_ALPHA, 1},
    {"depth function", GL_DEPTH_FUNC, 1},
    {"depth write mask", GL_DEPTH_WRITEMASK, 1},
    {"stencil function", GL_STENCIL_FUNC, 1},
    {"stencil reference", GL_STENCIL_REF, 1},
    {"stencil value mask", GL_STENCIL_VALUE_MASK, 1},
    {"stencil write mask", GL_STENCIL_WRITEMASK, 1},
    {"stencil fail", GL_STENCIL_FAIL, 1},
    {"stencil depth fail", GL_STENCIL_PASS_DEPTH_FAIL, 1},
    {"stencil pass", GL_STENCIL_PASS_DEPTH_PASS, 1},
    {"cull face mode", GL_CULL_FACE_MODE, 1},
    {"front face", GL_FRONT_FACE, 1},
    {"polygon mode", GL_POLYGON_MODE, 2},
    {"shade model", GL_SHADE_MODEL, 1},
    {"unpack alignment", GL_UNPACK_ALIGNMENT, 1},
    {"unpack row length", GL_UNPACK_ROW_LENGTH, 1},
    {"pack alignment", GL_PACK_ALIGNMENT, 1},
};

// State read as floats, because an integer query would round or rescale these values and could
// hide small changes.
const TQuery FloatQueries[] = {
    {"modelview matrix", GL_MODELVIEW_MATRIX, 16},
    {"projection matrix", GL_PROJECTION_MATRIX, 16},
    {"current colour", GL_CURRENT_COLOR, 4},
    {"current normal", GL_CURRENT_NORMAL, 3},
    {"clear colour", GL_COLOR_CLEAR_VALUE, 4},
    {"polygon offset factor", GL_POLYGON_OFFSET_FACTOR, 1},
    {"polygon offset units", GL_POLYGON_OFFSET_UNITS, 1},
};

// Appends one unit's state and leaves both the active and the client active texture at that unit;
// the caller restores them.
void TextureUnit(TSnapshot& snapshot, int unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    const std::string u = "unit " + std::to_string(unit) + " ";
    for (auto [name, query] : {std::pair{"2D binding", GL_TEXTURE_BINDING_2D},
                               std::pair{"3D binding", GL_TEXTURE_BINDING_3D},
                               std::pair{"cube binding", GL_TEXTURE_BINDING_CUBE_MAP},
                               std::pair{"env mode", GL_TEXTURE_ENV_MODE}}) {
        // The environment mode belongs to the texture environment and is read with glGetTexEnviv,
        // so it can't go through Ints like the bindings.
        if (query == GL_TEXTURE_ENV_MODE) {
            GLint mode = 0;
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
            snapshot.Values.push_back({u + name, double(mode)});
        } else {
            snapshot.Ints(u + name, query, 1);
        }
    }
    for (auto [name, state] :
         {std::pair{"2D", GL_TEXTURE_2D}, std::pair{"3D", GL_TEXTURE_3D},
          std::pair{"cube", GL_TEXTURE_CUBE_MAP}, std::pair{"gen S", GL_TEXTURE_GEN_S},
          std::pair{"gen T", GL_TEXTURE_GEN_T}, std::pair{"gen R", GL_TEXTURE_GEN_R}}) {
        snapshot.Enabled(u + name, state);
    }
    // GL keeps a texture matrix and stack for each unit, so these two queries answer for the unit
    // made active above.
    snapshot.Floats(u + "texture matrix", GL_TEXTURE_MATRIX, 16);
    snapshot.Ints(u + "texture stack depth", GL_TEXTURE_STACK_DEPTH, 1);
    // Client arrays follow a separate selector; without this call the texcoord array flag would be
    // read from the wrong unit.
    glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
    snapshot.Enabled(u + "texcoord array", GL_TEXTURE_COORD_ARRAY);
}

} // namespace

std::vector<TGLStateValue> GLStateSnapshot() {
    TSnapshot snapshot;
    GLint active = 0, clientActive = 0;
    // Both selectors are read before TextureUnit moves them, so the snapshot records the caller's
    // values.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
    snapshot.Values.push_back({"active texture", double(active)});
    snapshot.Values.push_back({"client active texture", double(clientActive)});
    for (const TQuery& q : IntegerQueries) {
        snapshot.Ints(q.Name, q.Query, q.Count);
    }
    for (const TQuery& q : FloatQueries) {
        snapshot.Floats(q.Name, q.Query, q.Count);
    }
    for (auto [name, state] :
         {std::pair{"blend", GL_BLEND}, std::pair{"depth test", GL_DEPTH_TEST},
          std::pair{"stencil test", GL_STENCIL_TEST}, std::pair{"scissor test", GL_SCISSOR_TEST},
          std::pair{"cull face", GL_CULL_FACE}, std::pair{"lighting", GL_LIGHTING},
          std::pair{"light 0", GL_LIGHT0}, std::pair{"colour material", GL_COLOR_MATERIAL},
          std::pair{"normalize", GL_NORMALIZE}, std::pair{"alpha test", GL_ALPHA_TEST},
          std::pair{"fog", GL_FOG}, std::pair{"clip plane 0", GL_CLIP_PLANE0},
          std::pair{"polygon offset fill", GL_POLYGON_OFFSET_FILL},
          std::pair{"vertex array", GL_VERTEX_ARRAY}, std::pair{"normal array", GL_NORMAL_ARRAY},
          std::pair{"color array", GL_COLOR_ARRAY}}) {
        snapshot.Enabled(name, state);
    }
    for (int unit = 0; unit < 4; ++unit) {
        TextureUnit(snapshot, unit);
    }
    // Puts the caller's selectors back, so a snapshot taken before a pass does not influence it.
    glActiveTexture(GLenum(active));
    glClientActiveTexture(GLenum(clientActive));
    return snapshot.Values;
}

std::string GLStateDifferences(const std::vector<TGLStateValue>& before,
                               const std::vector<TGLStateValue>& after) {
    std::ostringstream out;
    // Stops at the shorter list, so lists of unequal length are still compared as far as they go
    // and the mismatch is reported afterwards.
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].Value != after[i].Value) {
            out << before[i].Name << ": " << before[i].Value << " -> " << after[i].Value << "\n";
        }
    }
    if (before.size() != after.size()) {
        out << "snapshots of different lengths\n";
    }
    return out.str();
}
