#include "game/world/effects/tests/ColourDouble.h"

#include <map>
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/ui/bindings/TextABI.h"

namespace GameTests
{
namespace
{
std::map<const System::Object*, icall::ColorABI>& Colours()
{
    static std::map<const System::Object*, icall::ColorABI> colours;
    return colours;
}

void Read(System::Object* self, icall::ColorABI* result)
{
    auto found = Colours().find(self);
    *result = found == Colours().end() ? icall::ColorABI{1.0f, 1.0f, 1.0f, 1.0f} : found->second;
}

void Write(System::Object* self, const icall::ColorABI* value) { Colours()[self] = *value; }
} // namespace

void InstallColourDouble()
{
    EnterInternalCallOf<icall::SpriteRenderer_get_color_Injected>(&Read);
    EnterInternalCallOf<icall::SpriteRenderer_set_color_Injected>(&Write);
    EnterInternalCallOf<icall::TextMesh_get_color_Injected>(&Read);
    EnterInternalCallOf<icall::TextMesh_set_color_Injected>(&Write);
}

void ResetColourDouble() { Colours().clear(); }
} // namespace GameTests
