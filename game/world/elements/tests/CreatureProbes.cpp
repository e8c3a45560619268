#include "game/world/elements/tests/CreatureProbes.h"

#include <cmath>
#include "engine/scripting/runtime/ManagedNew.h"

namespace CharacterTests
{
std::vector<std::string>& CreaturePlayerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void CloneablePlayer::Awake()
{
    animStates = System::Array<WeightedPicker>::New(kStates);
    for (int32_t i = 0; i < kStates; ++i)
    {
        Ref<WeightedPicker> state = New<WeightedPicker>();
        state->entries = System::Array<WeightedEntry>::New(1);
        (*state->entries)[0] = New<WeightedEntry>();
        (*animStates)[i] = state;
    }
    currentIndex = -1;
}

int32_t CloneablePlayer::StartState(int32_t index, bool)
{
    CreaturePlayerCalls().push_back("play " + std::to_string(index));
    return index;
}

void CloneablePlayer::StopState()
{
    CreaturePlayerCalls().push_back("stop");
}

Ref<WeightedEntry> CloneablePlayer::PlayStateVariant(int32_t index)
{
    CreaturePlayerCalls().push_back("variant " + std::to_string(index));
    return (*(*animStates)[index]->entries)[0];
}

Ref<WeightedEntry> CloneablePlayer::PlayStateVariant(int32_t index, bool)
{
    CreaturePlayerCalls().push_back("blend " + std::to_string(index));
    return (*(*animStates)[index]->entries)[0];
}

void CloneablePlayer::SetColor(float r, float g, float b, float a)
{
    colour = {r, g, b, a};
    CreaturePlayerCalls().push_back("colour " + std::to_string(static_cast<int32_t>(std::lround(r * 100.0f))));
}
} // namespace CharacterTests

REDER_CLASS_BEGIN(CharacterTests::CloneablePlayer, "CharacterTests", "CloneablePlayer")
    REDER_FIELD(colour);
    REDER_METHOD(Awake);
REDER_CLASS_END()

void RegisterCreatureTestClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(CharacterTests::CloneablePlayer);
}
