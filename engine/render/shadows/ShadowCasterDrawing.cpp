#include "engine/render/shadows/ShadowCasterDrawing.h"
#include <algorithm>

uint64_t ShadowCasterSortKey(const ShadowCasterKeyInput& in, const Matrix4x4f& worldToClip)
{
    uint64_t key = 0;
    if (in.twoSided)
        key |= uint64_t(1) << 63;
    key |= uint64_t(in.shaderStateHash & 0x3FFFFFu) << 40;
    if (in.mirrored)
        key |= uint64_t(1) << 39;
    key |= uint64_t(in.instancingKey & 0x7FFFu) << 24;
    const bool staticBatched = in.staticBatchSubMeshCount != 0;
    if (!staticBatched)
        key |= uint64_t(in.subMesh & 0xFFu) << 16;
    if (staticBatched)
        key |= in.firstStaticBatchSubMesh;
    else
    {
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(in.boundsCentre, 1.0f));
        const float z = clip.w != 0.0f ? clip.z / clip.w : 0.0f;
        if (z > 0.0f)
            key |= uint64_t(std::min(z, 1.0f) * 16383.0f);
    }
    return key;
}

bool ShadowCasterZeroesNormalBias(uint32_t rendererType) { return rendererType >= 5 && rendererType <= 7; }

void SortShadowCasterEntries(std::vector<ShadowCasterSortEntry>& entries)
{
    std::sort(entries.begin(), entries.end(), [](const ShadowCasterSortEntry& a, const ShadowCasterSortEntry& b) { return a.key < b.key; });
}

ShadowCasterBreakReason GetShadowCasterBreakReason(const ShadowCasterDrawState& previous, const ShadowCasterDrawState& current)
{
    const uint64_t a = previous.key & kShadowCasterKeyHeadMask, b = current.key & kShadowCasterKeyHeadMask;
    if (a != b)
    {
        const uint64_t diff = a ^ b;
        if (diff >> 63)
            return kShadowCasterBreakTwoSided;
        if (diff & (uint64_t(0x3FFFFF) << 40))
            return kShadowCasterBreakMaterial;
        if (diff & (uint64_t(1) << 39))
            return kShadowCasterBreakMirror;
        return kShadowCasterBreakState;
    }
    if (ShadowCasterZeroesNormalBias(previous.rendererType) != ShadowCasterZeroesNormalBias(current.rendererType) ||
        (previous.lodFade > 0.0f) != (current.lodFade > 0.0f))
        return kShadowCasterBreakState;
    return kShadowCasterAskBatcher;
}

int ShadowCasterCullMode(uint64_t key) { return (key >> 63) ? 0 : -1; }

Vector4f ShadowCasterLightBias(const Vector4f& bias, uint32_t rendererType)
{
    return ShadowCasterZeroesNormalBias(rendererType) ? Vector4f(bias.x, bias.y, 0.0f, bias.w) : bias;
}
