// Copies the playback state of a legacy Animation component's states into a flat buffer and back,
// for state synchronisation: 12 bytes a state (enabled byte, 3 bytes left as they were, weight,
// time as a float), little-endian.
#pragma once
#include <cstddef>
#include <cstdint>

class Animation;

inline constexpr size_t kAnimationStateRecordSize = 12;

// The engine's slot (GetAnimationStateNetworkProvider) holds one while the legacy animation
// module runs.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    virtual int32_t GetStateCount(Animation& animation) = 0;
    // Counts beyond the component's states or the buffer's records are cut to what both hold.
    virtual void WriteStates(Animation& animation, uint8_t* buffer, size_t bufferBytes, int32_t count) = 0;
    virtual void ReadStates(Animation& animation, const uint8_t* buffer, size_t bufferBytes, int32_t count) = 0;
};

class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Animation& animation) override;
    void WriteStates(Animation& animation, uint8_t* buffer, size_t bufferBytes, int32_t count) override;
    void ReadStates(Animation& animation, const uint8_t* buffer, size_t bufferBytes, int32_t count) override;
};

void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
