#include "engine/particles/modules/UVModule.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "engine/objects/PPtr.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/ParticleModuleTransfers.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
constexpr uint32_t kStartFrameRandomOffset = 0x56B3DBB0u;
constexpr uint32_t kFrameOverTimeRandomOffset = 0x13740583u;
constexpr uint32_t kRowRandomOffset = 0xAF502044u;
// The stored bytes of one sprite reference (file ID and path ID).
constexpr size_t kStoredSpriteBytes = 12;
constexpr float kLastFrame = 0.9999f;
// The largest float below 1: no frame value reaches 1.
constexpr float kBelowOne = 0.99999994f;

std::atomic<ParticleSpriteResolver> s_SpriteResolver{nullptr};

void ClampFrameCurve(MinMaxCurve& curve)
{
    ClampMinMaxCurveScalars(curve, 0.0f, kLastFrame);
}

// v - floor(v), kept below 1 (a tiny negative sum would round to 1).
float FractionBelowOne(float v)
{
    const float f = v - std::floor(v);
    return f < 1.0f ? (f >= 0.0f ? f : 0.0f) : kBelowOne;
}
} // namespace

void SetParticleSpriteResolver(ParticleSpriteResolver resolver)
{
    s_SpriteResolver.store(resolver);
}

template<class TransferFunction>
void ParticleSpriteReference::Transfer(TransferFunction& transfer)
{
    PPtr<Object> sprite = PPtr<Object>::FromInstanceID(instanceID);
    transfer.Transfer(sprite, "sprite");
    instanceID = sprite.GetInstanceID();
}

UVModule::UVModule(MemLabelId label) : frameOverTime(label), startFrame(label), sprites(label), spriteUVTable(label)
{
    Reset();
}

void UVModule::Reset()
{
    enabled = false;
    mode = kUVModeGrid;
    timeMode = kUVTimeLifetime;
    fps = 30.0f;
    frameOverTime.Reset(kMinMaxCurveCurve, kLastFrame);
    startFrame.Reset(kMinMaxCurveScalar, 0.0f);
    speedRange = Vector2f(0.0f, 1.0f);
    tilesX = tilesY = 1;
    animationType = kUVAnimationWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    randomRow = true;
    flipU = flipV = 0.0f;
    // One entry: an existing first reference stays.
    sprites.resize_initialized(1);
}

void UVModule::CheckConsistency()
{
    rowIndex = rowIndex < 0 ? 0 : std::min(rowIndex, tilesY - 1);
}

void UVModule::ApplyValueRules()
{
    mode = std::clamp(mode, int32_t(kUVModeGrid), int32_t(kUVModeSprites));
    timeMode = std::clamp(timeMode, int32_t(kUVTimeLifetime), int32_t(kUVTimeFPS));
    fps = fps >= 0.0001f ? std::min(fps, 100000.0f) : 0.0001f;
    speedRange.x = speedRange.x > 0.0f ? speedRange.x : 0.0f;
    speedRange.y = speedRange.y > 0.0f ? speedRange.y : 0.0f;
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    animationType = std::clamp(animationType, int32_t(kUVAnimationWholeSheet), int32_t(kUVAnimationSingleRow));
    cycles = cycles >= 1.0f ? cycles : 1.0f;
}

template<class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(mode, "mode");
    transfer.Transfer(timeMode, "timeMode");
    transfer.Transfer(fps, "fps");
    transfer.Transfer(frameOverTime, "frameOverTime");
    ClampFrameCurve(frameOverTime);
    transfer.Transfer(startFrame, "startFrame");
    ClampFrameCurve(startFrame);
    transfer.Transfer(speedRange, "speedRange", 0x200000);
    transfer.Transfer(tilesX, "tilesX");
    transfer.Transfer(tilesY, "tilesY");
    transfer.Transfer(animationType, "animationType");
    transfer.Transfer(rowIndex, "rowIndex");
    transfer.Transfer(cycles, "cycles");
    transfer.Transfer(uvChannelMask, "uvChannelMask");
    transfer.Transfer(randomRow, "randomRow");
    transfer.Align();
    TransferArrayElementByElement(transfer, sprites, "sprites", kStoredSpriteBytes);
    transfer.Transfer(flipU, "flipU");
    transfer.Transfer(flipV, "flipV");
    ApplyValueRules();
}

uint64_t UVModule::GetFrameCount() const
{
    if (mode == kUVModeSprites)
        return std::max<uint64_t>(spriteUVTable.size(), 1);
    return uint64_t(std::max(tilesX, 1)) * uint64_t(std::max(tilesY, 1));
}

uint64_t UVModule::BuildSpriteUVTable()
{
    if (!enabled || mode != kUVModeSprites)
        return 0;
    spriteUVTable.resize_uninitialized(sprites.size());
    const ParticleSpriteResolver resolver = s_SpriteResolver.load();
    size_t filled = 0;
    float firstWidth = -1.0f;
    const void* firstTexture = nullptr;
    bool sameTexture = true;
    bool haveFirst = false;
    uint32_t firstRenderData = 0;
    for (const ParticleSpriteReference& reference : sprites)
    {
        ParticleSpriteFrame frame;
        if (resolver == nullptr || !resolver(reference.instanceID, frame))
            continue;
        if (!haveFirst)
        {
            haveFirst = true;
            firstRenderData = frame.textureID;
        }
        // A sprite without a usable texture is left out (a size of 0 would divide by 0).
        const float texW = frame.textureWidth, texH = frame.textureHeight;
        if (frame.texture == nullptr || !(texW > 0.0f) || !(texH > 0.0f))
        {
            sameTexture = false;
            continue;
        }
        sameTexture = sameTexture && (frame.texture == firstTexture || firstWidth < 0.0f);
        if (firstWidth < 0.0f)
        {
            firstTexture = frame.texture;
            firstWidth = frame.width;
        }
        const float scale = firstWidth != 0.0f ? 1.0f / firstWidth : 1.0f;
        spriteUVTable[filled++] = SpriteUVEntry{frame.x / texW,
                                                frame.y / texH,
                                                (frame.x + frame.width) / texW,
                                                (frame.y + frame.height) / texH,
                                                0.5f - frame.pivot.x,
                                                0.5f - frame.pivot.y,
                                                frame.width * scale,
                                                frame.height * scale};
    }
    if (filled == 0)
    {
        spriteUVTable.resize_uninitialized(1);
        spriteUVTable[0] = SpriteUVEntry{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
        return firstRenderData;
    }
    spriteUVTable.resize_uninitialized(filled);
    // Sprites on different textures cannot share one draw: every frame shows the first.
    if (filled >= 2 && !sameTexture)
        for (size_t i = 1; i < filled; ++i)
            spriteUVTable[i] = spriteUVTable[0];
    return firstRenderData;
}

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetFrame) const
{
    const size_t count = particles.GetParticleCount();
    if (count == 0)
        return;
    const uint64_t tiles = uint64_t(std::max(tilesX, 1)) * uint64_t(std::max(tilesY, 1));
    float rate = cycles;
    if (timeMode == kUVTimeSpeed)
        rate = cycles * 0.999999f;
    else if (timeMode != kUVTimeLifetime)
        rate = fps / float(tiles);
    const ScaleOffset speed = RangeToScaleOffset(speedRange.x, speedRange.y);
    const bool oneRow = mode == kUVModeGrid && animationType == kUVAnimationSingleRow;
    const float rowHeight = float(tilesX) * (1.0f / float(tiles));
    const int32_t fixedRow = std::clamp(rowIndex, 0, std::max(tilesY, 1) - 1);
    const size_t padded = (count + 3) / 4 * 4;
    for (size_t i = 0; i < padded; ++i)
    {
        // Padding lanes repeat the last particle.
        const size_t p = std::min(i, count - 1);
        const uint32_t seed = particles.randomSeed[p];
        const float start = startFrame.Evaluate(0.0f, ParticleRandom01(seed, kStartFrameRandomOffset));
        float input;
        if (timeMode == kUVTimeLifetime)
            input = frameOverTime.Evaluate(particles.agePercent[p] * 0.01f, ParticleRandom01(seed, kFrameOverTimeRandomOffset));
        else if (timeMode == kUVTimeSpeed)
        {
            float q = 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                const float v = particles.velocity[c][p] + particles.animatedVelocity[c][p];
                q += v * v;
            }
            input = std::clamp(speed.offset + std::sqrt(q) * speed.scale, 0.0f, 1.0f);
        }
        else
            input = std::max(particles.agePercent[p] * 0.01f / particles.invStartLifetime[p], 0.0f);
        const float u = FractionBelowOne(start + rate * input);
        if (!oneRow)
        {
            sheetFrame[i] = u;
            continue;
        }
        const float r = randomRow ? std::min(ParticleRandom01(seed, kRowRandomOffset), kBelowOne) : 0.0f;
        const float rowFraction = randomRow ? r : rowHeight * float(fixedRow);
        const float rowStart = std::min(std::floor(float(tilesY) * rowFraction), float(tilesY - 1)) * rowHeight;
        sheetFrame[i] = std::min(rowStart + ((rowHeight + rowStart) - rowStart) * u, kBelowOne);
    }
}

template void UVModule::Transfer(BinaryWriteTransfer&);
template void UVModule::Transfer(BinaryReadTransfer&);
template void UVModule::Transfer(PPtrRemapTransfer&);
template void UVModule::Transfer(TypeTreeBuildTransfer&);
template void UVModule::Transfer(TypeTreeReadTransfer&);
