// A persisted-state participant with a fixed number of bits, which it writes from and reads into
// its own array.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/session/progress/IPersistentState.h"

namespace GameTests
{
class BitsParticipant final : public System::Object, public IPersistentState
{
    REDER_CLASS(BitsParticipant, System::Object);
    static Ref<BitsParticipant> Make(std::initializer_list<bool> values);
    Ref<System::Object> GetState() override { return nullptr; }
    void SetState(Ref<System::Object>) override {}
    int32_t BitCount() override { return own->get_Length(); }
    void WriteBits(Ref<System::Array<bool>> bits, int32_t& offset) override;
    void ReadBits(Ref<System::Array<bool>> bits, int32_t& offset) override;
    Ref<System::Array<bool>> own;
};
} // namespace GameTests
