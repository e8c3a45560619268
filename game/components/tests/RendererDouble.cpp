#include "game/components/tests/RendererDouble.h"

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
} // namespace

void InstallRendererDouble()
{
    // A material is a plain object here; tests bind it to the scene.
    EnterInternalCallOf<icall::Material_CreateWithShader>([](System::Object*, System::Object*) {});
    EnterInternalCallOf<icall::Renderer_SetMaterial>([](System::Object* self, System::Object* material) { Materials()[self] = Ref<System::Object>(material); });
    EnterInternalCallOf<icall::Renderer_GetSharedMaterial>([](System::Object* self) { return Materials()[self].Get().Get(); });
}

void ResetRendererDouble() { Materials().clear(); }
} // namespace GameTests
