// The base of particle settings records and of the 22 particle modules: every module is a small
// settings object with an enabled flag, reset to its defaults by its constructor.
#pragma once
#include "engine/core/memory/MemLabel.h"
#include "engine/objects/Serialize.h"

class IParticleSystemProperties
{
public:
    virtual ~IParticleSystemProperties() = default;
    virtual void ResetToDefaults() = 0;
};

class ParticleSystemModule : public IParticleSystemProperties
{
public:
    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    // First in every module's transfer, in every kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled = false;
};

// Scale and offset with v·scale + offset = (v − lower) / (upper − lower). A degenerate range
// (width at most 1e-9) gives scale = x and offset = −x·x with x = lower: finite, and lower still
// maps to 0.
struct ScaleOffset
{
    float scale;
    float offset;
};
inline ScaleOffset RangeToScaleOffset(float lower, float upper)
{
    const float width = upper - lower;
    if (width > 1e-9f || width < -1e-9f)
    {
        const float scale = 1.0f / width;
        return {scale, -lower * scale};
    }
    return {lower, -lower * lower};
}
