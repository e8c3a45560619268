#include "game/world/effects/tests/EffectProbes.h"

#include <algorithm>
#include <map>
#include "engine/scripting/bindings/MaterialABI.h"
#include "engine/scripting/bindings/ShaderABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/FrameRange.h"
#include "game/tests/SceneDouble.h"

Ref<FrameRange> GameTests::NotingPoseTarget::GetRange(int32_t index)
{
    Ref<FrameRange> range = New<FrameRange>(0, 9);
    range->mode = index == 3 ? int32_t(PlayMode::Loop) : int32_t(PlayMode::Once);
    return range;
}

Ref<PosePlayEntry> GameTests::NotingPoseTarget::Note(int32_t range, bool queued)
{
    if (!played)
    {
        played = New<System::Collections::Generic::List<int32_t>>();
        entries = New<System::Collections::Generic::List<PosePlayEntry>>();
    }
    played->Add(queued ? 100 + range : range);
    Ref<PosePlayEntry> entry = New<PosePlayEntry>();
    entry->rangeIndex = range;
    entries->Add(entry);
    if (!queued || !current)
        current = entry;
    return entry;
}

int32_t& GameTests::RandomIntAnswer()
{
    static int32_t answer = 0;
    return answer;
}

namespace
{
std::map<const System::Object*, GameTests::MaterialState>& MaterialStates()
{
    static std::map<const System::Object*, GameTests::MaterialState> materials;
    return materials;
}
} // namespace

GameTests::MaterialState& GameTests::MaterialOf(const Ref<System::Object>& material)
{
    return MaterialStates()[material.Get()];
}

void GameTests::InstallMaterialDouble()
{
    EnterInternalCallOf<icall::Material_CreateWithString>([](System::Object* self) {
        MaterialStates()[self].fromText = true;
        BindToScene(Ref<RederEngine::Object>(static_cast<RederEngine::Object*>(self)));
    });
    EnterInternalCallOf<icall::Material_get_shader>([](System::Object* self) { return MaterialStates()[self].shader; });
    EnterInternalCallOf<icall::Material_set_shader>([](System::Object* self, System::Object* shader) { MaterialStates()[self].shader = shader; });
    EnterInternalCallOf<icall::Material_get_renderQueue>([](System::Object* self) { return MaterialStates()[self].renderQueue; });
    EnterInternalCallOf<icall::Material_set_renderQueue>([](System::Object* self, int32_t queue) { MaterialStates()[self].renderQueue = queue; });
    EnterInternalCallOf<icall::Material_GetTextureImpl>([](System::Object* self, int32_t) { return MaterialStates()[self].texture; });
    EnterInternalCallOf<icall::Material_SetTextureImpl>([](System::Object* self, int32_t, System::Object* texture) { MaterialStates()[self].texture = texture; });
    EnterInternalCallOf<icall::Shader_PropertyToID>([](ManagedStringRef) { return 7; });
}

void GameTests::InstallRandomIntDouble()
{
    EnterInternalCallOf<icall::Random_RandomRangeInt>([](int32_t min, int32_t max) { return std::clamp(RandomIntAnswer(), min, std::max(min, max - 1)); });
}

REDER_CLASS_BEGIN(GameTests::NotingPoseTarget, "GameTests", "NotingPoseTarget")
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_FIELD(current);
    REDER_FIELD(played);
    REDER_FIELD(entries);
    REDER_FIELD(stops);
    REDER_FIELD(color);
REDER_CLASS_END()

void GameTests::NotingRouteFlow::Note(const std::string& call)
{
    if (!calls)
        calls = New<System::Collections::Generic::List<System::String>>();
    calls->Add(Str(call.c_str()));
}

REDER_CLASS_BEGIN(GameTests::NotingRouteFlow, "GameTests", "NotingRouteFlow")
    REDER_FIELD(showing);
    REDER_FIELD(calls);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterEffectTestsAssembly)
    REDER_ASSEMBLY_CLASS(GameTests::NotingPoseTarget);
    REDER_ASSEMBLY_CLASS(GameTests::NotingRouteFlow);
REDER_ASSEMBLY_END()
