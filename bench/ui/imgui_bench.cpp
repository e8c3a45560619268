// One OnGUI of 100 controls in rows of four inside one scroll view, per frame: the repaint and
// one mouse press, each after its layout pass.
#include <benchmark/benchmark.h>
#include "api/imgui/GUILayoutControls.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/serialize/StoredValueConverters.h"
#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"

namespace
{
class GUIBenchHost : public imgui_script_tests::GUIControlTest
{
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    void Frame()
    {
        // Every event runs after a layout pass of its own, as the GUI manager sends them.
        Run(kGUIEventLayout, 0, 0);
        Run(kGUIEventRepaint, 0, 0);
        Run(kGUIEventLayout, 0, 0);
        Run(kGUIEventMouseDown, 30, 30);
    }

private:
    void Run(int64_t type, float x, float y)
    {
        Pass(type, x, y, [this] {
            RE::GUIUtility::BeginGUI(0, 42, 1);
            RE::GUI::DoSetSkin(m_Skin);
            m_Scroll = RE::GUILayoutControls::BeginScroll(m_Scroll, {});
            for (int32_t row = 0; row < 25; ++row)
            {
                RE::GUILayoutControls::BeginRow({});
                RE::GUILayoutControls::Label(Str("name"), {});
                RE::GUILayoutControls::Button(Str("go"), {});
                m_Value = RE::GUILayoutControls::HorizontalSlider(m_Value, 0, 10, {});
                RE::GUILayoutControls::Button(Str("stop"), {});
                RE::GUILayoutControls::EndRow();
            }
            RE::GUILayoutControls::EndScroll();
            RE::GUIUtility::EndGUI(1);
            return 0;
        });
    }
    RE::Vector2 m_Scroll{0, 0};
    float m_Value = 5;
};

void BM_IMGUIFrameOf100Controls(benchmark::State& state)
{
    GUIBenchHost host;
    host.Start();
    for (auto _ : state)
        host.Frame();
    host.Stop();
}
BENCHMARK(BM_IMGUIFrameOf100Controls)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    RegisterStoredValueConverters();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RunRuntimeStaticCleanUp();
    return 0;
}
