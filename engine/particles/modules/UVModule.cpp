#include "engine/particles/modules/UVModule.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include "engine/objects/PPtr.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/particles/ParticleSystemModule.h"
#include "engine/core/math/FloatMath.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/ParticleCurveForms.h"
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
    ResetToDefaults();
}

void UVModule::ResetToDefaults()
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

namespace
{
// How a kernel places its frame in the sheet.
enum SheetShape
{
    kSheetWhole,        // the full grid or the sprite list: the frame as it is
    kSheetFixedRow,     // one row, the same for every particle
    kSheetRandomRow,    // one row per particle, from its seed
};

struct SheetLayout
{
    float rate;
    ScaleOffset speed;
    float rowHeight;
    float fixedRowStart;
    int32_t tilesY;
};

// The start of row fraction f of the sheet, kept on the last row.
float RowStart(const SheetLayout& layout, float fraction)
{
    return std::min(std::floor(float(layout.tilesY) * fraction), float(layout.tilesY - 1)) * layout.rowHeight;
}

// One kernel per time mode, shape and curve forms: the loop holds no test on the settings.
// Padding lanes up to the next group of four repeat the last particle.
template<int32_t TimeMode, SheetShape Shape, class StartValue, class FrameValue>
void SheetKernel(const ParticleSystemParticles& particles, float* sheetFrame, const SheetLayout& layout, const StartValue& start,
                 const FrameValue* frame)
{
    const size_t count = particles.GetParticleCount();
    const size_t padded = (count + 3) / 4 * 4;
    for (size_t i = 0; i < padded; ++i)
    {
        const size_t p = std::min(i, count - 1);
        const uint32_t seed = particles.randomSeed[p];
        const float s = start.Value(0.0f, StartValue::kDraws ? ParticleRandom01(seed, kStartFrameRandomOffset) : 0.0f);
        float input;
        if constexpr (TimeMode == kUVTimeLifetime)
            input = frame->Value(particles.agePercent[p] * 0.01f, FrameValue::kDraws ? ParticleRandom01(seed, kFrameOverTimeRandomOffset) : 0.0f);
        else if constexpr (TimeMode == kUVTimeSpeed)
        {
            const float vx = particles.velocity[0][p] + particles.animatedVelocity[0][p];
            const float vy = particles.velocity[1][p] + particles.animatedVelocity[1][p];
            const float vz = particles.velocity[2][p] + particles.animatedVelocity[2][p];
            const float q = vx * vx + (vy * vy + vz * vz);
            const float speed = q == 0.0f ? 0.0f : q * ReciprocalSqrtEstimate(q);
            input = std::clamp(layout.speed.offset + speed * layout.speed.scale, 0.0f, 1.0f);
        }
        else
            input = std::max(particles.agePercent[p] * 0.01f / particles.invStartLifetime[p], 0.0f);
        const float u = FractionBelowOne(s + layout.rate * input);
        if constexpr (Shape == kSheetWhole)
            sheetFrame[i] = u;
        else
        {
            float rowStart = layout.fixedRowStart;
            if constexpr (Shape == kSheetRandomRow)
                rowStart = RowStart(layout, std::min(ParticleRandom01(seed, kRowRandomOffset), kBelowOne));
            sheetFrame[i] = std::min(rowStart + ((layout.rowHeight + rowStart) - rowStart) * u, kBelowOne);
        }
    }
}

// The shape's and the start frame's choice for one time mode (and frame curve form).
template<int32_t TimeMode, class FrameValue>
void SelectSheetKernel(const UVModule& module, const ParticleSystemParticles& particles, float* sheetFrame, const SheetLayout& layout,
                       const FrameValue* frame)
{
    const bool oneRow = module.mode == kUVModeGrid && module.animationType == kUVAnimationSingleRow;
    WithCurveValue(module.startFrame, [&]<class StartValue>(const StartValue& start) {
        if (!oneRow)
        {
            // Constant start and frame curves: one value for every particle.
            if constexpr (TimeMode == kUVTimeLifetime && !StartValue::kDraws && !FrameValue::kDraws && !FrameValue::kReadsAge)
            {
                const float u = FractionBelowOne(start.Value(0.0f, 0.0f) + layout.rate * frame->Value(0.0f, 0.0f));
                std::fill(sheetFrame, sheetFrame + (particles.GetParticleCount() + 3) / 4 * 4, u);
            }
            else
                SheetKernel<TimeMode, kSheetWhole>(particles, sheetFrame, layout, start, frame);
        }
        else if (module.randomRow)
            SheetKernel<TimeMode, kSheetRandomRow>(particles, sheetFrame, layout, start, frame);
        else
            SheetKernel<TimeMode, kSheetFixedRow>(particles, sheetFrame, layout, start, frame);
    });
}

SheetLayout MakeSheetLayout(const UVModule& module, float rate)
{
    const uint64_t tiles = uint64_t(std::max(module.tilesX, 1)) * uint64_t(std::max(module.tilesY, 1));
    SheetLayout layout;
    layout.rate = rate;
    layout.speed = RangeToScaleOffset(module.speedRange.x, module.speedRange.y);
    layout.rowHeight = float(module.tilesX) * (1.0f / float(tiles));
    layout.tilesY = module.tilesY;
    const int32_t fixedRow = std::clamp(module.rowIndex, 0, std::max(module.tilesY, 1) - 1);
    layout.fixedRowStart = RowStart(layout, layout.rowHeight * float(fixedRow));
    return layout;
}

// No frame curve: the speed and fixed-rate kernels read none.
struct NoFrameCurve
{
    static constexpr bool kDraws = false;
    static constexpr bool kReadsAge = false;
    float Value(float, float) const { return 0.0f; }
};
} // namespace

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetFrame) const
{
    if (particles.GetParticleCount() == 0)
        return;
    if (timeMode == kUVTimeLifetime)
        UpdateOverLifetime(particles, sheetFrame);
    else if (timeMode == kUVTimeSpeed)
        UpdateBySpeed(particles, sheetFrame);
    else
        UpdateFixedRate(particles, sheetFrame);
}

void UVModule::UpdateOverLifetime(const ParticleSystemParticles& particles, float* sheetFrame) const
{
    const SheetLayout layout = MakeSheetLayout(*this, cycles);
    WithCurveValue(frameOverTime, [&]<class FrameValue>(const FrameValue& frame) {
        SelectSheetKernel<kUVTimeLifetime>(*this, particles, sheetFrame, layout, &frame);
    });
}

void UVModule::UpdateBySpeed(const ParticleSystemParticles& particles, float* sheetFrame) const
{
    const NoFrameCurve none;
    SelectSheetKernel<kUVTimeSpeed>(*this, particles, sheetFrame, MakeSheetLayout(*this, cycles * 0.999999f), &none);
}

void UVModule::UpdateFixedRate(const ParticleSystemParticles& particles, float* sheetFrame) const
{
    const uint64_t tiles = uint64_t(std::max(tilesX, 1)) * uint64_t(std::max(tilesY, 1));
    const NoFrameCurve none;
    SelectSheetKernel<kUVTimeFPS>(*this, particles, sheetFrame, MakeSheetLayout(*this, fps / float(tiles)), &none);
}

template void UVModule::Transfer(BinaryWriteTransfer&);
template void UVModule::Transfer(BinaryReadTransfer&);
template void UVModule::Transfer(PPtrRemapTransfer&);
template void UVModule::Transfer(TypeTreeBuildTransfer&);
template void UVModule::Transfer(TypeTreeReadTransfer&);
