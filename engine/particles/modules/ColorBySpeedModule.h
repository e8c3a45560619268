// Colour by speed: while enabled, each particle's colour is multiplied by a colour read from a
// gradient at its speed, mapped linearly from range onto 0..1.
#pragma once
#include "engine/core/math/Vector2.h"
#include "engine/particles/MinMaxGradient.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/ParticleSystemParticles.h"

// The per-particle random number of the two-colour and random-colour modes.
inline constexpr uint32_t kColorBySpeedRandomOffset = 1089181156u;

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    explicit ColorBySpeedModule(MemLabelId label);
    // Off, range (0, 1), one white gradient.
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Multiplies colors (one per particle, the render colours so far) by each particle's colour.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors) const;
    // Multiplies one colour by the particle's, as c·(g + 1) >> 8 per channel (sub-emitters,
    // particle lights and trails); the gradient is read directly, not through merged keys.
    void ApplyToParticle(const ManagedParticleRecord& particle, ColorRGBA32& color) const;

    MinMaxGradient gradient;
    // The speeds that map to 0 (x) and 1 (y); neither below 0.
    Vector2f range{0.0f, 1.0f};
};
