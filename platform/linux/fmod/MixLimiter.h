// The last stage of the stand-in's mix: sources that are each below full scale may add up above
// it, and an output would clip them there. The limiter lowers the gain at once to keep every
// frame under its ceiling and lets it back up to 1 over its release time.
#pragma once
#include <cstdint>

namespace fmodstandin
{
class MixLimiter
{
public:
    // The highest magnitude a sample leaves the limiter with: about 0.26 dB under full scale.
    static constexpr float kCeiling = 0.97f;
    // Seconds the gain takes to come about two thirds of its way back to 1.
    static constexpr float kReleaseSeconds = 0.05f;

    // Starts at gain 1 for a mix at the rate.
    void Reset(int rate);
    // Limits `frames` interleaved frames of `channels` samples in place.
    void Process(float* block, uint32_t frames, int channels);
    float Gain() const { return m_Gain; }

private:
    float m_Gain = 1.0f;
    float m_Release = 0.0f; // the share of the way back to 1 the gain comes each frame
};
} // namespace fmodstandin
