// The log of GL calls that FakeGL and the call recorder keep for tests: each call's name and its
// arguments as integers (pointers as addresses, floats truncated); glVertexAttrib4fv also keeps
// the four values it was given.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

struct GLCall
{
    std::string name;
    std::vector<int64_t> args;
    float values[4] = {0, 0, 0, 0};
};

struct GLCallLog
{
    bool enabled = true;
    std::vector<GLCall> calls;
    int64_t count = 0;   // every call, also while the log is off

    void Clear() { calls.clear(); count = 0; }
    size_t Count(const std::string& name) const;
    std::vector<GLCall> Of(const std::string& name) const;
    // Names of the calls, in order.
    std::vector<std::string> Names() const;
};

// The log every fake and recorded GL call goes to.
GLCallLog& GetGLCallLog();

template <typename T>
int64_t GLCallArgument(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return int64_t(reinterpret_cast<uintptr_t>(value));
    else
        return int64_t(value);
}

// Records one call: GLCallRecord{"glEnable"}(cap).
struct GLCallRecord
{
    const char* name;
    template <typename... Args>
    void operator()(Args... args) const
    {
        GLCallLog& log = GetGLCallLog();
        ++log.count;
        if (!log.enabled)
            return;
        GLCall call{name, {GLCallArgument(args)...}};
        if constexpr (sizeof...(Args) == 2)
            CaptureValues(call, args...);
        log.calls.push_back(std::move(call));
    }

private:
    template <typename A, typename B>
    static void CaptureValues(GLCall& call, A, B b)
    {
        if constexpr (std::is_same_v<B, const float*>)
            if (b != nullptr && call.name == "glVertexAttrib4fv")
                for (int i = 0; i < 4; ++i)
                    call.values[i] = b[i];
    }
};
