#include "engine/gfx/metal/TextureBindingsMetal.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/metal/HostMetal.h"

namespace
{
MTLSamplerAddressMode AddressModeMetal(uint8_t wrap)
{
    switch (wrap)
    {
    case 0: return MTLSamplerAddressModeRepeat;
    case 1: return MTLSamplerAddressModeClampToEdge;
    default: return MTLSamplerAddressModeMirrorRepeat;   // mirror once has no Metal mode here
    }
}

uint64_t SliceCountForViewMetal(const MTLTexture& texture)
{
    switch (texture.textureType())
    {
    case MTLTextureType1DArray: case MTLTextureType2DArray: return texture.arrayLength();
    case MTLTextureTypeCube: return 6;
    default: return 1;
    }
}
} // namespace

uint64_t SamplerKeyOf(const TextureRecordMetal& record)
{
    uint64_t key = 0;
    std::memcpy(&key, &record.filterMode, 6);
    return key;
}

void TextureBindingsMetal::DirtyRange::Mark(int slot)
{
    if (slot < 0)
        return;
    if (lowRecent < 0)
    {
        lowRecent = highRecent = slot;
    }
    else
    {
        lowRecent = slot < lowRecent ? slot : lowRecent;
        highRecent = slot > highRecent ? slot : highRecent;
    }
    if (lowAll < 0)
    {
        lowAll = lowRecent;
        highAll = highRecent;
    }
    else
    {
        lowAll = lowRecent < lowAll ? lowRecent : lowAll;
        highAll = highRecent > highAll ? highRecent : highAll;
    }
}

TextureBindingsMetal::TextureBindingsMetal()
{
    m_PendingCopies.reserve(4);
    ResetTextureStages(0, 3);
}

TextureBindingsMetal::~TextureBindingsMetal()
{
    ClearSamplerCache();
    ResetTextureStages(0, 2);
    AssignRetained<MTLTexture>(m_DefaultRecord.texture, nullptr);
}

bool TextureBindingsMetal::SetTexture(int stage, int textureSlot, int samplerSlot, int mipLevel, TextureID id)
{
    if (textureSlot >= kTextureSlots || samplerSlot >= kSamplerSlots)
    {
        ErrorString(FormatString("Metal: texture slot %d or sampler slot %d is beyond the %d texture and %d sampler slots", textureSlot,
                                 samplerSlot, kTextureSlots, kSamplerSlots).c_str());
        return true;
    }
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
    {
        if (id == 0)
            return false;
        record = &GetDefaultTextureRecord();
    }
    if (stage < 0 || stage > 2)
        return true;
    if (textureSlot >= 0)
    {
        MTLTexture* texture = record->texture;
        MetalRef<MTLTexture> view;
        if (texture != nullptr && mipLevel >= 0 && (texture->usage() & MTLTextureUsageShaderWrite) != 0 && GetGraphicsCaps().metal.hasTextureViews)
        {
            view = MetalRef<MTLTexture>::Adopt(texture->newTextureView(texture->pixelFormat(), texture->textureType(), {uint64_t(mipLevel), 1},
                                                                       {0, SliceCountForViewMetal(*texture)}));
            texture = view.Get();
        }
        if (m_Textures[stage][textureSlot].Get() != texture)
        {
            m_Textures[stage][textureSlot].Reset(texture);
            m_TextureDirty[stage].Mark(textureSlot);
        }
    }
    if (samplerSlot >= 0)
    {
        const uint64_t key = SamplerKeyOf(*record);
        if (m_SamplerKeys[stage][samplerSlot] == key && m_Samplers[stage][samplerSlot])
            return true;
        m_SamplerKeys[stage][samplerSlot] = key;
        m_Samplers[stage][samplerSlot].Reset(GetSamplerState(key));
        m_SamplerDirty[stage].Mark(samplerSlot);
    }
    return true;
}

void TextureBindingsMetal::ApplyTextures(int stage, int encoderKind, MTLCommandEncoder* encoder, bool sendAll)
{
    if (encoder == nullptr || stage < 0 || stage > 2)
        return;
    DirtyRange& textures = m_TextureDirty[stage];
    DirtyRange& samplers = m_SamplerDirty[stage];
    const int textureLow = sendAll ? textures.lowAll : textures.lowRecent;
    const int textureHigh = sendAll ? textures.highAll : textures.highRecent;
    const int samplerLow = sendAll ? samplers.lowAll : samplers.lowRecent;
    const int samplerHigh = sendAll ? samplers.highAll : samplers.highRecent;
    const int textureFirst = textureLow < 0 ? 0 : textureLow, textureCount = textureLow < 0 ? 0 : textureHigh - textureLow + 1;
    const int samplerFirst = samplerLow < 0 ? 0 : samplerLow, samplerCount = samplerLow < 0 ? 0 : samplerHigh - samplerLow + 1;
    if (textureCount == 0 && samplerCount == 0)
        return;

    MTLTexture* textureList[kTextureSlots];
    for (int i = 0; i < textureCount; ++i)
        textureList[i] = m_Textures[stage][textureFirst + i].Get();
    const NSRange textureRange{uint64_t(textureFirst), uint64_t(textureCount)};
    MTLRenderCommandEncoder* render = encoderKind != 0 ? static_cast<MTLRenderCommandEncoder*>(encoder) : nullptr;
    MTLComputeCommandEncoder* compute = encoderKind == 0 ? static_cast<MTLComputeCommandEncoder*>(encoder) : nullptr;
    if (textureCount == 1)
    {
        if (compute) compute->setTexture(textureList[0], uint64_t(textureFirst));
        else if (encoderKind == 1) render->setVertexTexture(textureList[0], uint64_t(textureFirst));
        else render->setFragmentTexture(textureList[0], uint64_t(textureFirst));
    }
    else if (textureCount >= 2)
    {
        if (compute) compute->setTextures(textureList, textureRange);
        else if (encoderKind == 1) render->setVertexTextures(textureList, textureRange);
        else render->setFragmentTextures(textureList, textureRange);
    }

    if (samplerCount == 1 || (samplerCount >= 2 && GetGraphicsCaps().metal.isNVIDIA))
    {
        for (int slot = samplerFirst; slot < samplerFirst + samplerCount; ++slot)
        {
            MTLSamplerState* sampler = m_Samplers[stage][slot].Get();
            if (compute) compute->setSamplerState(sampler, uint64_t(slot));
            else if (encoderKind == 1) render->setVertexSamplerState(sampler, uint64_t(slot));
            else render->setFragmentSamplerState(sampler, uint64_t(slot));
        }
    }
    else if (samplerCount >= 2)
    {
        MTLSamplerState* samplerList[kSamplerSlots];
        for (int i = 0; i < samplerCount; ++i)
            samplerList[i] = m_Samplers[stage][samplerFirst + i].Get();
        const NSRange samplerRange{uint64_t(samplerFirst), uint64_t(samplerCount)};
        if (compute) compute->setSamplerStates(samplerList, samplerRange);
        else if (encoderKind == 1) render->setVertexSamplerStates(samplerList, samplerRange);
        else render->setFragmentSamplerStates(samplerList, samplerRange);
    }

    if (stage == encoderKind)
    {
        textures.lowRecent = samplers.lowRecent = -1;
        textures.highRecent = samplers.highRecent = 0;
    }
}

void TextureBindingsMetal::ApplyRenderTextures(MTLRenderCommandEncoder* encoder)
{
    ApplyTextures(1, 1, encoder, true);
    ApplyTextures(2, 2, encoder, true);
}

void TextureBindingsMetal::ResetTextureStages(int firstStage, int lastStage)
{
    for (int stage = firstStage < 0 ? 0 : firstStage; stage <= lastStage && stage < kStageCount; ++stage)
    {
        for (MetalRef<MTLTexture>& texture : m_Textures[stage])
            texture.Reset();
        for (MetalRef<MTLSamplerState>& sampler : m_Samplers[stage])
            sampler.Reset();
        m_TextureDirty[stage] = DirtyRange();
        m_SamplerDirty[stage] = DirtyRange();
    }
}

MTLSamplerState* TextureBindingsMetal::GetSamplerState(uint64_t key)
{
    auto found = m_SamplerCache.find(key);
    if (found != m_SamplerCache.end())
        return found->second.Get();
    uint8_t bytes[8];
    std::memcpy(bytes, &key, 8);
    const uint8_t filterMode = bytes[0], anisoLevel = bytes[4];
    MTLSamplerDescriptor descriptor;
    descriptor.minFilter = descriptor.magFilter = filterMode == 0 ? MTLSamplerMinMagFilterNearest : MTLSamplerMinMagFilterLinear;
    descriptor.mipFilter = filterMode == 2 ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest;
    descriptor.sAddressMode = AddressModeMetal(bytes[1]);
    descriptor.tAddressMode = AddressModeMetal(bytes[2]);
    descriptor.rAddressMode = AddressModeMetal(bytes[3]);
    if (anisoLevel != 0)
        descriptor.maxAnisotropy = anisoLevel < 16 ? anisoLevel : 16;
    descriptor.label = FormatString("Sampler_flt%i_wrap%i%i%i", filterMode, bytes[1], bytes[2], bytes[3]).c_str();
    MTLDevice* device = HostMetalDevice();
    MetalRef<MTLSamplerState> sampler = MetalRef<MTLSamplerState>::Adopt(device != nullptr ? device->newSamplerStateWithDescriptor(descriptor) : nullptr);
    // A failed sampler is cached too: it is made again only when a slot's key changes.
    return m_SamplerCache.emplace(key, std::move(sampler)).first->second.Get();
}

TextureRecordMetal& TextureBindingsMetal::GetDefaultTextureRecord()
{
    if (!m_DefaultTexture)
    {
        MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, false);
        MTLDevice* device = HostMetalDevice();
        m_DefaultTexture = MetalRef<MTLTexture>::Adopt(device != nullptr ? device->newTextureWithDescriptor(descriptor) : nullptr);
        const uint8_t zeros[64] = {};
        if (m_DefaultTexture)
            m_DefaultTexture->replaceRegion({{0, 0, 0}, {4, 4, 1}}, 0, 0, zeros, 16, 64);
    }
    AssignRetained(m_DefaultRecord.texture, m_DefaultTexture.Get());
    m_DefaultRecord.filterMode = 0;
    m_DefaultRecord.wrapU = m_DefaultRecord.wrapV = m_DefaultRecord.wrapW = 1;
    m_DefaultRecord.samplerFlags = 0;
    return m_DefaultRecord;
}

void TextureBindingsMetal::ClearSamplerCache()
{
    m_SamplerCache.clear();
}

void SetTextureSamplerParamsMetal(TextureID id, const GfxSamplerParams& params, bool hasMips)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
        return;
    record->filterMode = uint8_t(params.filter);
    record->wrapU = uint8_t(params.wrapU);
    record->wrapV = uint8_t(params.wrapV);
    record->wrapW = uint8_t(params.wrapW);
    record->anisoLevel = uint8_t(params.anisoLevel);
    record->samplerFlags = uint8_t((record->samplerFlags & ~1u) | (hasMips ? 1u : 0u));
}
