// RederEngine.Playables.PlayableFrameInfo: what the native graph tells a behaviour about one
// evaluation. The layout is the native side's; the words between the fields read here are its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine::Playables
{
struct PlayableFrameInfo
{
    uint64_t m_FrameID;
    double m_DeltaTime;
    uint8_t m_NativeWords[16];
    float m_SpeedFactor;
    float m_EffectiveSpeed;
    uint32_t m_Flags;

    static ManagedClass* ClassOf() { return Boxed<PlayableFrameInfo>::ClassOf(); }

    float get_deltaTime() const { return static_cast<float>(m_DeltaTime); }
    float get_speedFactor() const { return m_SpeedFactor; }
    float get_effectiveSpeed() const { return m_EffectiveSpeed; }
    // Bit 0 set gives 0, clear gives 1.
    int32_t get_evaluationKind() const { return (m_Flags & 1u) != 0 ? 0 : 1; }
    bool get_flagBit1() const { return (m_Flags & 2u) != 0; }
    bool get_flagBit2() const { return (m_Flags & 4u) != 0; }
    bool get_flagBit3() const { return (m_Flags & 8u) != 0; }
    // 2 delayed (bit 4) before 1 playing (bit 5), else 0.
    int32_t get_effectivePlayState() const { return (m_Flags & 16u) != 0 ? 2 : static_cast<int32_t>((m_Flags >> 5) & 1u); }
    bool HasFlags(uint32_t flags) const { return (m_Flags & flags) == flags; }
};
static_assert(offsetof(PlayableFrameInfo, m_DeltaTime) == 8 && offsetof(PlayableFrameInfo, m_SpeedFactor) == 32 && offsetof(PlayableFrameInfo, m_Flags) == 40);
} // namespace RederEngine::Playables

REDER_VALUE_TYPE(RederEngine::Playables::PlayableFrameInfo);
