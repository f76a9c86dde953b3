// GLSL program building and the named program list. Compiler and linker messages
// go to the manager's log under headings naming the step; a stage that does not
// compile or a program that does not link raises, naming the program, so a broken
// source never draws silently as fixed function.
#include "shaders/glSlangShaderManager.h"

#include "platform/Resources.h"

#include <cctype>

namespace {

// The headings serve twice: Report puts them before a log entry, and LoadAndLink starts its
// exception text with them.
const char* const HeadingVertexSource =
    "TGLSLShader->LoadAndLink->glLoadShaderSource->VertexShader : ";
const char* const HeadingFragmentSource =
    "TGLSLShader->LoadAndLink->glLoadShaderSource->FragmentShader : ";
const char* const HeadingVertexCompile =
    "TGLSLShader->LoadAndLink->glCompileShaderARB->VertexShader : ";
const char* const HeadingFragmentCompile =
    "TGLSLShader->LoadAndLink->glCompileShaderARB->FragmentShader : ";
// Names the source step although it follows the link, as the log always has.
const char* const HeadingLink = "TGLSLShader->LoadAndLink->glLoadShaderSource->ProgramObject : ";

// Applied both when a name is stored and when it is looked up, so "Water" finds "water". The cast
// matters because toupper is undefined for negative char values.
std::string Upper(std::string text) {
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The object's info log, or an empty text when it has none.
std::string GetInfoLog(GLhandleARB object) {
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The reported length counts the terminating null, so 1 also means an empty log.
    if (length <= 1) {
        return {};
    }
    std::string text(std::size_t(length), '\0');
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, text.data());
    // `written` leaves out the terminator. For the log "ok" the length is 3 and `written` 2, so
    // two characters stay; the other branch keeps the terminator out as well.
    text.resize(std::size_t(written < length ? written : length - 1));
    return text;
}

// Appends the object's info log to Log under Heading when it has one; returns it.
std::string Report(TStringList* log, const char* heading, GLhandleARB object) {
    std::string text = GetInfoLog(object);
    if (!text.empty() && log) {
        log->push_back(heading + text);
    }
    return text;
}

// Takes the compile status of a shader or the link status of a program; both are queried through
// the same call.
bool Succeeded(GLhandleARB object, GLenum status) {
    GLint ok = 0;
    glGetObjectParameterivARB(object, status, &ok);
    return ok != 0;
}

// Each line followed by CR LF, the last one too.
std::string JoinLines(const TStringList& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Hands the source over as one string with its length. GL copies it during the call, so the local
// text may go when the function returns.
void SetSource(GLhandleARB shader, const TStringList& lines) {
    const std::string text = JoinLines(lines);
    const GLcharARB* pointer = text.c_str();
    const GLint length = GLint(text.size());
    glShaderSourceARB(shader, 1, &pointer, &length);
}

} // namespace

// Builds in the order GL needs: sources, compilation, attaching, attribute locations, link. The
// checks wait until the end, so the log has the messages of both stages even when the first one
// fails. On failure the program is deleted, ProgramObject is 0 and EShaderError is thrown.
void TGLSLShader::LoadAndLink(const TStringList& VertexSource, const TStringList& FragmentSource) {
    const GLhandleARB program = glCreateProgramObjectARB();
    ProgramObject = program;
    const GLhandleARB vertex = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    const GLhandleARB fragment = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    SetSource(vertex, VertexSource);
    Report(Log, HeadingVertexSource, vertex);
    SetSource(fragment, FragmentSource);
    Report(Log, HeadingFragmentSource, fragment);

    glCompileShaderARB(vertex);
    const std::string vertexLog = Report(Log, HeadingVertexCompile, vertex);
    const bool vertexOk = Succeeded(vertex, GL_OBJECT_COMPILE_STATUS_ARB);
    glCompileShaderARB(fragment);
    const std::string fragmentLog = Report(Log, HeadingFragmentCompile, fragment);
    const bool fragmentOk = Succeeded(fragment, GL_OBJECT_COMPILE_STATUS_ARB);

    // Flagged for deletion; they live on while attached.
    glAttachObjectARB(program, vertex);
    glAttachObjectARB(program, fragment);
    glDeleteObjectARB(vertex);
    glDeleteObjectARB(fragment);

    // Locations take effect at the next link, so these calls must stay before glLinkProgramARB.
    // Code that feeds the attributes has to use the same numbers.
    glBindAttribLocationARB(program, 3, "tangent");
    glBindAttribLocationARB(program, 4, "binormal");
    glBindAttribLocationARB(program, 5, "normal");
    glLinkProgramARB(program);
    const std::string linkLog = Report(Log, HeadingLink, program);
    const bool linked = Succeeded(program, GL_OBJECT_LINK_STATUS_ARB);

    if (vertexOk && fragmentOk && linked) {
        return;
    }
    // Deleting the program also detaches the two shaders, which were already flagged, so they are
    // freed with it.
    glDeleteObjectARB(program);
    ProgramObject = 0;
    // A stage that did not compile makes the link fail too, so the stages are tested first and the
    // exception carries the cause instead of the link's follow-up message.
    if (!vertexOk) {
        throw EShaderError(HeadingVertexCompile + vertexLog);
    }
    if (!fragmentOk) {
        throw EShaderError(HeadingFragmentCompile + fragmentLog);
    }
    throw EShaderError(HeadingLink + linkLog);
}

void TGLSLShader::Enable() const {
    glUseProgramObjectARB(ProgramObject);
}

// Builds the program before storing anything: when LoadAndLink throws, neither Shaders nor Names
// has changed, and the error goes on with the shader's name in front.
void TGLSLShaderManager::AddShader(const std::string& Name, const TStringList& VertexSource,
                                   const TStringList& FragmentSource) {
    auto shader = std::make_unique<TGLSLShader>();
    // Set before LoadAndLink, which reports through this pointer; the messages of a failed build
    // therefore stay in the manager's log after the shader itself is gone.
    shader->Log = &Log;
    try {
        shader->LoadAndLink(VertexSource, FragmentSource);
    } catch (const EShaderError& error) {
        throw EShaderError("TGLSLShaderManager->AddShader->Shader " + Name +
                           " failed to build: " + error.what());
    }
    // Must precede the entry in Names, whose index is the new size minus one: the first shader
    // gets 0.
    Shaders.push_back(std::move(shader));
    // A name added twice keeps its first program.
    Names.emplace(Upper(Name), int(Shaders.size()) - 1);
}

// Names maps the upper-case name to an index into Shaders. An unknown name throws, so the caller
// never gets an empty reference.
TGLSLShader& TGLSLShaderManager::GetShader(const std::string& Name) const {
    const auto found = Names.find(Upper(Name));
    if (found == Names.end()) {
        throw EShaderError("TGLSLShaderManager->GetShader->Shader " + Name + " not present!");
    }
    return *Shaders[std::size_t(found->second)];
}

// Program 0 means no program, which returns drawing to fixed function.
void TGLSLShaderManager::DisableShader() const {
    glUseProgramObjectARB(0);
}

void LoadShaderSource(const std::string& Name, const std::string& Type, TStringList& Lines) {
    const TResource resource = FindResourceData(Name, Type);
    const char* text = reinterpret_cast<const char*>(resource.Data);
    // Cleared first, so a caller can load one source after another into the same list, as
    // AddShaderPrograms does.
    Lines.clear();
    std::string line;
    for (std::size_t i = 0; i < resource.Size; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Takes CR LF as one line end, while a lone CR or LF also ends a line. "a\r\n\nb" gives
        // "a", an empty line and "b". Empty lines are kept, so line numbers in the driver's
        // messages fit the source.
        if (c == '\r' && i + 1 < resource.Size && text[i + 1] == '\n') {
            ++i;
        }
        Lines.push_back(line);
        line.clear();
    }
    // Keeps a last line that has no line end; text that does end in one gets no extra empty line.
    if (!line.empty()) {
        Lines.push_back(line);
    }
}

// The first program that fails to build throws and the ones after it are not tried;
// CreateShaderForms then drops them all.
void AddShaderPrograms(TGLSLShaderManager& Manager) {
    TStringList vertex, fragment;
    LoadShaderSource("WATER_VERT", "GLSL", vertex);
    LoadShaderSource("WATER_FRAG", "GLSL", fragment);
    Manager.AddShader("water", vertex, fragment);
    // Replaces only the fragment source: "water_shadow" shares the vertex source still held from
    // "water", so this step has to come before CUBEMAP_VERT is loaded.
    LoadShaderSource("WATER_FRAG_SHADOW", "GLSL", fragment);
    Manager.AddShader("water_shadow", vertex, fragment);
    LoadShaderSource("CUBEMAP_VERT", "GLSL", vertex);
    LoadShaderSource("CUBEMAP_SHEEN_FRAG", "GLSL", fragment);
    Manager.AddShader("cubemap", vertex, fragment);
}
