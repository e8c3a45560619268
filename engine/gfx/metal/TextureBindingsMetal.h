// Per shader stage (0 compute, 1 vertex, 2 fragment), the textures and sampler states the next
// draw or dispatch must see; only changed slots reach the encoders, in one ranged call where
// possible. Samplers are made once per distinct sampler key. An ID without a texture binds a
// small transparent-black default texture.
#pragma once
#include <cstdint>
#include <map>
#include <vector>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/metal/MetalApi.h"
#include "engine/gfx/metal/TextureRecordMetal.h"

class TextureBindingsMetal
{
public:
    static constexpr int kStageCount = 3;
    static constexpr int kTextureSlots = 64;
    static constexpr int kSamplerSlots = 32;

    // {lowAll, lowRecent, highAll, highRecent}; a low of -1 is empty.
    struct DirtyRange
    {
        int32_t lowAll = -1, lowRecent = -1, highAll = 0, highRecent = 0;
        void Mark(int slot);
    };

    TextureBindingsMetal();
    ~TextureBindingsMetal();
    TextureBindingsMetal(const TextureBindingsMetal&) = delete;
    TextureBindingsMetal& operator=(const TextureBindingsMetal&) = delete;

    // False only for ID 0 without a record. Slots below 0 skip that part; slots past the tables are
    // refused with an error.
    bool SetTexture(int stage, int textureSlot, int samplerSlot, int mipLevel, TextureID id);
    // encoderKind: 0 compute, 1 vertex side, 2 fragment side; sendAll picks the all ranges.
    void ApplyTextures(int stage, int encoderKind, MTLCommandEncoder* encoder, bool sendAll);
    void ApplyRenderTextures(MTLRenderCommandEncoder* encoder);
    void ResetTextureStages(int firstStage, int lastStage);
    MTLSamplerState* GetSamplerState(uint64_t key);
    TextureRecordMetal& GetDefaultTextureRecord();
    void ClearSamplerCache();

    std::vector<PendingNativeCopyMetal>& PendingNativeCopies() { return m_PendingCopies; }
    const DirtyRange& TextureDirty(int stage) const { return m_TextureDirty[stage]; }

private:
    std::map<uint64_t, MetalRef<MTLSamplerState>> m_SamplerCache;
    MetalRef<MTLTexture> m_Textures[kStageCount][kTextureSlots];
    DirtyRange m_TextureDirty[kStageCount];
    MetalRef<MTLSamplerState> m_Samplers[kStageCount][kSamplerSlots];
    uint64_t m_SamplerKeys[kStageCount][kSamplerSlots] = {};
    DirtyRange m_SamplerDirty[kStageCount];
    MetalRef<MTLTexture> m_DefaultTexture;
    TextureRecordMetal m_DefaultRecord;
    std::vector<PendingNativeCopyMetal> m_PendingCopies;
};

// The six sampler bytes of a record as one key.
uint64_t SamplerKeyOf(const TextureRecordMetal& record);
// Stores a texture's sampler settings into its record (bound slots see them at the next bind).
void SetTextureSamplerParamsMetal(TextureID id, const GfxSamplerParams& params, bool hasMips);
