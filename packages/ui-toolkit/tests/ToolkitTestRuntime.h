// The scripting runtime of the toolkit tests: the engine's assemblies, the UI module, the text
// module, the toolkit and the tests' own classes, with the core and UI internal calls.
#pragma once
#include <string>
#include <vector>
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace UIToolkitTests
{
void StartToolkitScripting();

// A rebuild element on a transform; its rebuilds are logged as name and stage.
class PlacedElement final : public System::Object, public RederEngine::UI::IRebuildElement
{
    REDER_CLASS(PlacedElement, System::Object);
    void Rebuild(RederEngine::UI::RebuildStage stage) override { s_Placed.push_back(std::string(name) + std::to_string(int32_t(stage))); }
    Ref<RederEngine::Transform> ElementTransform() override { return transform; }
    void OnLayoutRebuilt() override {}
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override { return false; }

    static inline std::vector<std::string> s_Placed;
    Ref<RederEngine::Transform> transform;
    const char* name;
};
} // namespace UIToolkitTests
