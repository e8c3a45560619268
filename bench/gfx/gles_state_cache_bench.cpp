// 10,000 mixed state changes through the GL layer's state cache on FakeGL (every GL call counted,
// none logged): with the cache valid, and with it forced off so every setter reaches GL.
#include <benchmark/benchmark.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/testing/FakeGL.h"

namespace
{
constexpr int kStateChanges = 10000;

void RunMixedStateChanges(ApiGLESImpl& api)
{
    for (int i = 0; i < kStateChanges; ++i)
    {
        const uint32_t k = uint32_t(i) * 2654435761u >> 28;   // a repeatable mix of 16 cases
        switch (k % 8)
        {
            case 0: (k & 8) ? api.Enable(kGLBlend) : api.Disable(kGLBlend); break;
            case 1: api.UseProgram(1 + (k & 1), false); break;
            case 2: api.BindTextureOnUnit(k & 3, 1 + (k & 1), GL_TEXTURE_2D); break;
            case 3: api.SetCullMode(k & 2); break;
            case 4: api.BindBuffer(1 + (k & 1), kArrayBuffer); break;
            case 5: api.SetVertexAttrib(k & 1, 3, 0, 3, 12, 0); break;
            case 6: (k & 8) ? api.Enable(kGLDepthTest) : api.Disable(kGLDepthTest); break;
            default: api.BindElementArrayBuffer(4); break;
        }
    }
}

void BM_GLStateChanges(benchmark::State& state)
{
    const bool cacheOn = state.range(0) != 0;
    ResetGraphicsCaps();
    ScopedFakeGL fake;
    ApiGLESImpl api;
    {
        LogCapture quiet;
        int level = 2;
        api.Init(level);
    }
    api.ResetState(GLContextDefaults{});
    GetGLCallLog().enabled = false;
    int64_t calls = 0;
    for (auto _ : state)
    {
        api.cacheValid = cacheOn;
        GetGLCallLog().count = 0;
        RunMixedStateChanges(api);
        calls += GetGLCallLog().count;
    }
    state.counters["gl_calls_per_10000"] = benchmark::Counter(double(calls) / double(state.iterations()));
    state.counters["ns_per_change"] = benchmark::Counter(double(kStateChanges) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(cacheOn ? "cache on" : "cache off");
}
BENCHMARK(BM_GLStateChanges)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace

