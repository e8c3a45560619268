// What the GL-layer tests share: an ApiGLESImpl started on FakeGL at a level, and a Mesa context
// of a level made current for a test (skipped when the machine has no Mesa, failed under CI).
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/testing/FakeGL.h"

// Starts the record on FakeGL; the console lines of the start are kept in the capture.
inline int InitOnFakeGL(ApiGLESImpl& api, int level)
{
    LogCapture quiet;
    api.Init(level);
    return level;
}

// Stores a command line for the length of a test.
class ScopedCommandLine
{
public:
    explicit ScopedCommandLine(std::initializer_list<const char*> switches)
    {
        m_Arguments.push_back(const_cast<char*>("test"));
        for (const char* s : switches)
            m_Arguments.push_back(const_cast<char*>(s));
        StoreCommandLine(int32_t(m_Arguments.size()), m_Arguments.data());
    }
    ~ScopedCommandLine()
    {
        static char* s_Empty[] = {const_cast<char*>("test")};
        StoreCommandLine(1, s_Empty);
    }

private:
    std::vector<char*> m_Arguments;
};

// A Mesa context of a level, current on this thread while the object lives.
class MesaContext
{
public:
    explicit MesaContext(int level)
    {
        if (HostGLESAvailable())
            m_Context = HostCreateEAGLContext(level, nullptr);
        if (m_Context != nullptr)
            HostSetCurrentEAGLContext(m_Context);
    }
    ~MesaContext()
    {
        if (m_Context != nullptr)
            HostDestroyEAGLContext(m_Context);
    }
    bool Made() const { return m_Context != nullptr; }

private:
    HostGLContext m_Context = nullptr;
};

#define REQUIRE_MESA_CONTEXT(context)                                                                    \
    do                                                                                                   \
    {                                                                                                    \
        if (!(context).Made())                                                                           \
        {                                                                                                \
            if (std::getenv("CI") != nullptr)                                                            \
                FAIL() << "no Mesa GL context could be made (scripts/setup installs Mesa)";              \
            GTEST_SKIP() << "no Mesa GL context on this machine: install libegl-mesa0 and libgl1-mesa-dri"; \
        }                                                                                                \
    } while (0)
