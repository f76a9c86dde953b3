// The shader manager on the real driver: the embedded sources build the three
// programs, broken sources raise naming the program with the driver's log, names
// are found without regard to case, and the source lines are split as stored.
#include "shaders/glSlangShaderManager.h"

#include "platform/Resources.h"
#include "tests/helpers/GLTestSuite.h"

#include <gtest/gtest.h>

namespace {

using ShaderManager = TGLTestSuite;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

GLint ObjectParameter(GLhandleARB object, GLenum name) {
    GLint value = -1;
    glGetObjectParameterivARB(object, name, &value);
    return value;
}

const TStringList GoodVertex = {"void main()", "{", "    gl_Position = ftransform();", "}"};
const TStringList GoodFragment = {"void main()", "{", "    gl_FragColor = vec4(1.0);", "}"};

TEST_F(ShaderManager, EmbeddedSourcesBuildTheThreeProgramsInOrder) {
    TGLSLShaderManager manager;
    AddShaderPrograms(manager);
    ASSERT_EQ(manager.Shaders.size(), 3u);
    const char* names[] = {"water", "water_shadow", "cubemap"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        const TGLSLShader& shader = manager.GetShader(names[i]);
        EXPECT_EQ(&shader, manager.Shaders[std::size_t(i)].get());
        EXPECT_NE(shader.ProgramObject, 0u);
        EXPECT_EQ(ObjectParameter(shader.ProgramObject, GL_OBJECT_LINK_STATUS_ARB), 1);
        // The manager fixes these attribute slots in every program it links.
        EXPECT_EQ(ObjectParameter(shader.ProgramObject, GL_OBJECT_ATTACHED_OBJECTS_ARB), 2);
    }
    EXPECT_EQ(&manager.GetShader("Water"), &manager.GetShader("water"));
    EXPECT_EQ(&manager.GetShader("CUBEMAP"), manager.Shaders[2].get());
    // Clean sources leave no line in the log.
    EXPECT_TRUE(manager.Log.empty()) << manager.Log.front();
    // Enable makes the program current; DisableShader returns to fixed function.
    manager.GetShader("cubemap").Enable();
    EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), manager.Shaders[2]->ProgramObject);
    manager.DisableShader();
    EXPECT_EQ(glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
}

TEST_F(ShaderManager, BrokenSourcesRaiseNamingTheProgramWithTheDriversLog) {
    struct TCase {
        const char* Name;
        TStringList Vertex, Fragment;
        std::string Heading; // the step whose log the error carries
    };
    const TCase cases[] = {
        {"bad_fragment",
         GoodVertex,
         {"void main()", "{", "    gl_FragColor = vec4(1.0)", "}"},
         "TGLSLShader->LoadAndLink->glCompileShaderARB->FragmentShader : "},
        {"bad_vertex",
         {"void main() { gl_Position = undeclared; }"},
         GoodFragment,
         "TGLSLShader->LoadAndLink->glCompileShaderARB->VertexShader : "},
        // Each stage compiles; the fragment stage reads a varying nobody writes.
        {"bad_link",
         GoodVertex,
         {"varying vec4 colour;", "void main() { gl_FragColor = colour; }"},
         "TGLSLShader->LoadAndLink->glLoadShaderSource->ProgramObject : "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGLSLShaderManager manager;
        std::string message;
        try {
            manager.AddShader(c.Name, c.Vertex, c.Fragment);
        } catch (const EShaderError& error) {
            message = error.what();
        }
        const std::string prefix =
            "TGLSLShaderManager->AddShader->Shader " + std::string(c.Name) + " failed to build: ";
        ASSERT_TRUE(StartsWith(message, prefix + c.Heading)) << message;
        // The driver's own text follows the heading, and the log holds the same line.
        const std::string driverLog = message.substr(prefix.size() + c.Heading.size());
        EXPECT_NE(driverLog.find("error"), std::string::npos) << message;
        bool logged = false;
        for (const std::string& line : manager.Log) {
            EXPECT_TRUE(StartsWith(line, "TGLSLShader->LoadAndLink->")) << line;
            logged = logged || line == c.Heading + driverLog;
        }
        EXPECT_TRUE(logged);
        // Nothing was registered.
        EXPECT_TRUE(manager.Shaders.empty());
        EXPECT_THROW(manager.GetShader(c.Name), EShaderError);
    }
}

TEST_F(ShaderManager, UnknownNameRaisesTheExactText) {
    TGLSLShaderManager manager;
    manager.AddShader("plain", GoodVertex, GoodFragment);
    try {
        manager.GetShader("water");
        FAIL() << "no error raised";
    } catch (const EShaderError& error) {
        EXPECT_STREQ(error.what(), "TGLSLShaderManager->GetShader->Shader water not present!");
    }
}

TEST(ShaderSource, LinesAreSplitAtEveryLineBreakKind) {
    static const char text[] = "first\r\nsecond\nthird\rfourth\r\n\r\nlast";
    RegisterResource("TEST_SPLIT", "GLSL", reinterpret_cast<const unsigned char*>(text),
                     sizeof text - 1);
    TStringList lines = {"stale"};
    LoadShaderSource("test_split", "glsl", lines);
    EXPECT_EQ(lines, (TStringList{"first", "second", "third", "fourth", "", "last"}));
    EXPECT_THROW(LoadShaderSource("NO_SUCH_SOURCE", "GLSL", lines), EResourceNotFound);
}

} // namespace
