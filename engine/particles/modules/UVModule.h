// Texture-sheet animation: every particle shows one frame, a tile of a grid or a sprite of a
// list, that follows its age, its speed or a fixed frame rate. Frames are computed when the
// system is drawn (Update, in the renderer's geometry job) as the position in the whole sheet,
// 0 <= value < 1.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/particles/MinMaxCurve.h"
#include "engine/particles/ParticleSystemModule.h"

class ParticleSystemParticles;

enum UVModuleMode : int32_t
{
    kUVModeGrid = 0,
    kUVModeSprites = 1,
};

enum UVModuleTimeMode : int32_t
{
    kUVTimeLifetime = 0,
    kUVTimeSpeed = 1,
    kUVTimeFPS = 2,
};

enum UVModuleAnimationType : int32_t
{
    kUVAnimationWholeSheet = 0,
    kUVAnimationSingleRow = 1,
};

// One sprite frame in texture coordinates, with its pivot offset and its size relative to the
// first usable sprite's width.
struct SpriteUVEntry
{
    float uMin, vMin, uMax, vMax;
    float pivotOffsetX, pivotOffsetY;
    float widthScale, heightScale;
};

// What the sprite list needs of one sprite reference, answered by the sprite system (the particle
// renderer installs the resolver): false when the reference is not a usable sprite.
struct ParticleSpriteFrame
{
    // Null when the sprite has no texture.
    const void* texture = nullptr;
    uint32_t textureID = 0;
    float textureWidth = 0.0f;
    float textureHeight = 0.0f;
    // The texture rectangle, already scaled by the sprite's downscale multiplier.
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    Vector2f pivot{0.5f, 0.5f};
};
typedef bool (*ParticleSpriteResolver)(int32_t instanceID, ParticleSpriteFrame& frame);
void SetParticleSpriteResolver(ParticleSpriteResolver resolver);

// One entry of the sprite list: a reference to any object (only sprites are used).
struct ParticleSpriteReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "SpriteData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class UVModule : public ParticleSystemModule
{
public:
    explicit UVModule(MemLabelId label);
    void ResetToDefaults() override;
    // rowIndex within the rows.
    void CheckConsistency();

    static const char* GetTypeString() { return "UVModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Every particle's frame into sheetFrame (written in whole groups of four).
    void Update(const ParticleSystemParticles& particles, float* sheetFrame) const;
    // The sprite list's texture rectangles; returns the batching key (the first sprite's texture
    // ID, 0 without one).
    uint64_t BuildSpriteUVTable();
    // Frames of the sheet: the grid's tiles, or the sprite table's entries.
    uint64_t GetFrameCount() const;

    int32_t mode;
    int32_t timeMode;
    float fps;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    Vector2f speedRange;
    int32_t tilesX;
    int32_t tilesY;
    int32_t animationType;
    int32_t rowIndex;
    float cycles;
    int32_t uvChannelMask;
    bool randomRow;
    float flipU;
    float flipV;
    dynamic_array<ParticleSpriteReference> sprites;
    dynamic_array<SpriteUVEntry> spriteUVTable;

private:
    void ApplyValueRules();
    // The three time modes' entries; each chooses its kernel from the shape and curve forms.
    void UpdateOverLifetime(const ParticleSystemParticles& particles, float* sheetFrame) const;
    void UpdateBySpeed(const ParticleSystemParticles& particles, float* sheetFrame) const;
    void UpdateFixedRate(const ParticleSystemParticles& particles, float* sheetFrame) const;
};
