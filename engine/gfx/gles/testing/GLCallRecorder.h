// Logs the GL calls an ApiGLESImpl makes on a real GL (GetGLCallLog) while it lives: every
// loaded entry point of the record is wrapped, and put back when the recorder ends.
#pragma once
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/testing/GLCallLog.h"

class GLCallRecorder
{
public:
    explicit GLCallRecorder(ApiGLESImpl& api);
    ~GLCallRecorder();
    GLCallRecorder(const GLCallRecorder&) = delete;
    GLCallRecorder& operator=(const GLCallRecorder&) = delete;

private:
    ApiGLESImpl& m_Api;
    GLEntryPoints m_Real;
};
