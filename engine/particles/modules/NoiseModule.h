// Turbulence: each step samples a curl-noise field at every particle's position and adds the
// result as velocity, optionally to rotation and as a size factor. The field drifts by a scroll
// offset the module advances every regular step. The sampling and its jobs: NoiseKernels.h.
#pragma once
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class ParticleSystemParticles;
class ParticleSystemReadOnlyState;

class NoiseModule : public ParticleSystemModule
{
public:
    explicit NoiseModule(MemLabelId label);
    void ResetToDefaults() override;

    static const char* GetTypeString() { return "NoiseModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One step of dt for particles [fromIndex, toIndex): the scroll advances on regular steps (not on a new
    // particle's share of one), at systemTime (normalised) of the scroll speed curve.
    void Update(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt, bool advanceScroll,
                float systemTime);
    // The current sizes of [fromIndex, toIndex) times max(0, 0.5 × amount × noise + 1); sizeWritten: the
    // size modules already wrote them this step, else the birth sizes are the source.
    void UpdateSize(ParticleSystemParticles& particles, bool sizeWritten, size_t fromIndex, size_t toIndex) const;
    // Whether the particles need their noise-impulse and current-size arrays for the size effect.
    bool NeedsSizeArrays() const { return enabled && sizeAmount.GetScalar() > 0.0f; }
    // Awake after loading or activation, and a restart that re-seeds: the field starts over.
    void OnSystemAwake() { scrollOffset = 0.0f; }
    void OnSystemReseed() { scrollOffset = 0.0f; }

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency = 0.5f;
    bool separateAxes = false;
    bool damping = true;
    int32_t octaves = 1;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    int32_t quality = 2;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled = false;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
    // Not stored: how far the field has drifted.
    float scrollOffset = 0.0f;
};
