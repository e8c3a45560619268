// A GL of our own for tests: chosen strings, versions, limits and error queues, names handed out
// from 1, and every call logged (GetGLCallLog). Installed through the GL function loader.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "engine/gfx/gles/GLIncludes.h"
#include "engine/gfx/gles/testing/GLCallLog.h"

struct FakeGLDriver
{
    std::string vendor = "Fake Vendor";
    std::string renderer = "Fake Renderer";
    std::string version = "OpenGL ES 3.0 Fake 1.0";
    std::string extensionString;                 // what glGetString(GL_EXTENSIONS) answers
    std::vector<std::string> extensionList;      // what glGetStringi answers
    std::map<GLenum, GLint> integers;            // glGetIntegerv answers; GL_NUM_EXTENSIONS follows the list
    std::deque<GLenum> errors;
    std::set<std::string> absent;                // names the loader does not find
    std::map<std::string, void*> extraFunctions; // further names the loader finds
    GLint immutableFormat = 0;                   // glGetTexParameteriv(GL_TEXTURE_IMMUTABLE_FORMAT)
    GLint pageSize[2] = {0, 0};                  // glGetInternalformativ of the virtual page size
    GLuint nextName = 1;
    // Shaders and programs: statuses are taken from the front, GL_TRUE once the queue is empty;
    // the logs answer every info-log query; the texts given to glShaderSource are kept.
    std::deque<GLint> compileStatus;
    std::deque<GLint> linkStatus;
    std::string shaderLog;
    std::string programLog;
    std::vector<std::string> shaderSources;
    std::map<GLenum, GLint> programIntegers;      // further glGetProgramiv answers
};

// Back to a driver with the defaults above, a limit set that fits an ES 3.0 GPU, and an empty log.
FakeGLDriver& ResetFakeGL();
FakeGLDriver& GetFakeGL();
void* FakeGLLoader(const char* name);

// Installs FakeGL as the GL function loader for a scope.
class ScopedFakeGL
{
public:
    ScopedFakeGL();
    ~ScopedFakeGL();
    FakeGLDriver& driver;
};
