#include "game/world/effects/tests/RendererDouble.h"

#include <map>
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedHandles.h"

namespace GameTests
{
namespace
{
std::map<const System::Object*, Rooted<System::Object>>& Materials()
{
    static std::map<const System::Object*, Rooted<System::Object>> materials;
    return materials;
}
struct Switches
{
    bool enabled = true;
    bool seen = true;
};
std::map<const System::Object*, Switches>& RendererSwitches()
{
    static std::map<const System::Object*, Switches> switches;
    return switches;
}
} // namespace

void InstallRendererDouble()
{
    // A material is a plain object here; tests bind it to the scene.
    EnterInternalCallOf<icall::Material_CreateWithShader>([](System::Object*, System::Object*) {});
    EnterInternalCallOf<icall::Renderer_SetMaterial>([](System::Object* self, System::Object* material) { Materials()[self] = Ref<System::Object>(material); });
    EnterInternalCallOf<icall::Renderer_GetSharedMaterial>([](System::Object* self) { return Materials()[self].Get().Get(); });
    EnterInternalCallOf<icall::Renderer_get_enabled>([](System::Object* self) { return RendererSwitches()[self].enabled; });
    EnterInternalCallOf<icall::Renderer_set_enabled>([](System::Object* self, bool enabled) { RendererSwitches()[self].enabled = enabled; });
    EnterInternalCallOf<icall::Renderer_get_isVisible>([](System::Object* self) { return RendererSwitches()[self].enabled && RendererSwitches()[self].seen; });
}

void ResetRendererDouble()
{
    Materials().clear();
    RendererSwitches().clear();
}

void SetRendererSeen(const Ref<RederEngine::Object>& renderer, bool seen) { RendererSwitches()[renderer.Get()].seen = seen; }
} // namespace GameTests
