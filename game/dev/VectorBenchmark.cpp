#include "game/dev/VectorBenchmark.h"

#include <cstdio>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
RederEngine::Matrix4x4 Translation(float x, float y, float z)
{
    RederEngine::Matrix4x4 m{};
    m.e00 = m.e11 = m.e22 = m.e33 = 1.0f;
    return GameUtils::SetMatrixPosition(m, {x, y, z});
}
} // namespace

void VectorBenchmark::Start()
{
    RederEngine::Debug::Log(Run());
}

RederEngine::Matrix4x4 VectorBenchmark::M1()
{
    return Translation(0.1f, 0.4f, 0.1f);
}

RederEngine::Matrix4x4 VectorBenchmark::M2()
{
    return Translation(0.0f, 0.4f, 0.1f);
}

RederEngine::Vector2& VectorBenchmark::Scratch()
{
    // Native: the benchmark runs its loops without the scripting runtime.
    static RederEngine::Vector2 scratch{};
    return scratch;
}

VectorBenchState VectorBenchmark::StartValues(int32_t test)
{
    VectorBenchState s;
    if (test <= 2)
    {
        s.a = {4.0f, 3.0f, 0.1f};
        s.b = {4.0f, 3e-7f, 0.1f};
        return s;
    }
    s.a = {4.0f, 3.0f, 1.0f};
    s.v = {s.a.x, s.a.y};
    s.m = M1();
    return s;
}

void VectorBenchmark::Step(int32_t test, VectorBenchState& s)
{
    switch (test)
    {
    case 1: Step<1>(s); break;
    case 2: Step<2>(s); break;
    case 3: Step<3>(s); break;
    case 4: Step<4>(s); break;
    case 5: Step<5>(s); break;
    case 6: Step<6>(s); break;
    case 7: Step<7>(s); break;
    case 8: Step<8>(s); break;
    case 9: Step<9>(s); break;
    case 10: Step<10>(s); break;
    default: Step<11>(s); break;
    }
}

RederEngine::Vector3 VectorBenchmark::Result(int32_t test, const VectorBenchState& s)
{
    return WorksOnV(test) ? RederEngine::Vector3{s.v.x, s.v.y, 0.0f} : s.a;
}

const char* VectorBenchmark::Label(int32_t test)
{
    static const char* const kLabels[kTestCount] = {
        "1 engine vector addition",   "2 written-out addition",       "3 affine point transform",  "4 projective point transform",
        "5 written-out 2D transform", "6 in-place transform by copy", "7 in-place transform by ref", "8 Transform2D of A",
        "9 Transform2D of v",         "10 Transform2D into a static", "11 in-place transform switching matrices"};
    return kLabels[test - 1];
}

Ref<System::String> VectorBenchmark::Run()
{
    std::string report;
    for (int32_t test = 1; test <= kTestCount; ++test)
    {
        VectorBenchState s = StartValues(test);
        const float started = RederEngine::Time::get_realtimeSinceStartup();
        for (int32_t i = 0; i < kIterations; ++i)
            Step(test, s);
        const float seconds = RederEngine::Time::get_realtimeSinceStartup() - started;
        char time[32];
        std::snprintf(time, sizeof(time), "%.6f", seconds);
        report += Label(test);
        report += "\n";
        report += time;
        report += " s: ";
        report += Result(test, s).ToString()->ToUtf8();
        report += "\n";
    }
    return Str(report.c_str());
}

REDER_CLASS_BEGIN(VectorBenchmark, "", "VectorBenchmark")
    REDER_METHOD(Start);
    REDER_METHOD(Run);
REDER_CLASS_END()
