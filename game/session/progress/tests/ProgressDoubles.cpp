#include "game/session/progress/tests/ProgressDoubles.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace GameTests
{
Ref<BitsParticipant> BitsParticipant::Make(std::initializer_list<bool> values)
{
    Ref<BitsParticipant> participant = New<BitsParticipant>();
    participant->own = System::Array<bool>::New(int32_t(values.size()));
    int32_t i = 0;
    for (bool value : values)
        (*participant->own)[i++] = value;
    return participant;
}

void BitsParticipant::WriteBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    for (int32_t i = 0; i < own->get_Length(); ++i)
        (*bits)[offset++] = (*own)[i];
}

void BitsParticipant::ReadBits(Ref<System::Array<bool>> bits, int32_t& offset)
{
    for (int32_t i = 0; i < own->get_Length(); ++i)
        (*own)[i] = (*bits)[offset++];
}
} // namespace GameTests

REDER_CLASS_BEGIN(GameTests::BitsParticipant, "GameTests", "BitsParticipant")
    REDER_IMPLEMENTS(IPersistentState);
    REDER_FIELD(own);
REDER_CLASS_END()
