// Render targets and render passes: validated entry points, and the portable pass implementation
// that turns a pass into render-target changes, clears, input textures and resolves.
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"

namespace
{
GlobalShaderTextureSetter s_GlobalTextureSetter = nullptr;

int32_t SignExtend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    value &= (1u << bits) - 1;
    return int32_t(value ^ sign) - int32_t(sign);
}

bool IndexInRange(int32_t index, size_t count)
{
    return index >= 0 && size_t(index) < count;
}
} // namespace

void SetGlobalShaderTextureSetter(GlobalShaderTextureSetter setter)
{
    s_GlobalTextureSetter = setter;
}

int32_t AttachmentTargetDepthSlice(uint32_t target) { return SignExtend(target, 20); }
int32_t AttachmentTargetMipLevel(uint32_t target) { return SignExtend(target >> 20, 8); }
int32_t AttachmentTargetCubeFace(uint32_t target) { return SignExtend(target >> 28, 4); }

uint32_t MakeAttachmentTarget(int32_t depthSlice, int32_t mipLevel, int32_t cubeFace)
{
    return (uint32_t(depthSlice) & 0xFFFFFu) | ((uint32_t(mipLevel) & 0xFFu) << 20) | ((uint32_t(cubeFace) & 0xFu) << 28);
}

void GfxDevice::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    const int count = std::clamp(setup.colorCount, 0, 8);
    for (int i = 0; i < count; ++i)
    {
        if (setup.color[i] != nullptr && !setup.color[i]->colorSurface)
        {
            ErrorString("SetRenderTargets: Cannot set a depth surface as a color render target");
            return;
        }
    }
    if (setup.depth != nullptr && setup.depth->colorSurface)
    {
        ErrorString("SetRenderTargets: Cannot set a color surface as a depth render target");
        return;
    }
    m_ActiveCubemapFace = setup.cubemapFace;
    m_ActiveMipLevel = setup.mipLevel;
    m_ActiveDepthSlice = setup.depthSlice;
    m_StateDirty = true;
    SetRenderTargetsImpl(setup);
}

void GfxDevice::BeginRenderPass(const RenderPassSetup& setup)
{
    const std::vector<RenderPassAttachment>& attachments = setup.attachments;
    if (attachments.empty())
    {
        ErrorString("BeginRenderPass: No attachments specified");
        return;
    }
    if (setup.subPasses.empty())
    {
        ErrorString("BeginRenderPass: No subpasses specified");
        return;
    }
    int refWidth = 0, refHeight = 0, refSamples = 0;
    for (size_t i = 0; i < attachments.size(); ++i)
    {
        const RenderSurfaceBase* surface = attachments[i].surface;
        if (surface == nullptr)
        {
            ErrorString("BeginRenderPass: Attachment surface == NULL");
            return;
        }
        if (i == 0 || refWidth == 0 || refHeight == 0)
        {
            refWidth = surface->width;
            refHeight = surface->height;
            refSamples = surface->samples;
            continue;
        }
        if (surface->width == 0 || surface->height == 0)
            continue;
        if (surface->width != refWidth || surface->height != refHeight)
        {
            ErrorString(FormatString("BeginRenderPass: Attachment resolutions must match: (%dx%d) vs (%dx%d) in attachment %d", refWidth, refHeight,
                                     int(surface->width), int(surface->height), int(i))
                            .c_str());
            return;
        }
        if (surface->samples != refSamples)
        {
            ErrorString("BeginRenderPass: Attachment AA sample counts must match");
            return;
        }
    }
    // Indices that name no attachment are refused here rather than read past the list later.
    if (setup.depthAttachment != -1 && !IndexInRange(setup.depthAttachment, attachments.size()))
    {
        ErrorString(FormatString("BeginRenderPass: Depth attachment index %d is out of range", setup.depthAttachment).c_str());
        return;
    }
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        for (int32_t index : subPass.colors)
        {
            if (!IndexInRange(index, attachments.size()))
            {
                ErrorString(FormatString("BeginRenderPass: Subpass attachment index %d is out of range", index).c_str());
                return;
            }
        }
        for (int32_t index : subPass.inputs)
        {
            if (!IndexInRange(index, attachments.size()))
            {
                ErrorString(FormatString("BeginRenderPass: Subpass attachment index %d is out of range", index).c_str());
                return;
            }
        }
    }
    if (setup.depthAttachment != -1 && attachments[size_t(setup.depthAttachment)].surface->colorSurface)
    {
        ErrorString("BeginRenderPass: Cannot use color surface as depth attachment");
        return;
    }
    for (const RenderPassSubPass& subPass : setup.subPasses)
    {
        for (int32_t index : subPass.colors)
        {
            if (!attachments[size_t(index)].surface->colorSurface)
            {
                ErrorString("BeginRenderPass: Cannot use depth surface as color attachment");
                return;
            }
        }
    }

    if (&setup.subPasses != &m_SubPasses)
    {
        m_SubPasses = setup.subPasses;
        m_Attachments = setup.attachments;
    }
    m_DepthAttachment = setup.depthAttachment;
    m_CurrentSubPass = 0;
    BeginRenderPassImpl(setup);
}

void GfxDevice::NextSubPass()
{
    if (m_CurrentSubPass == -1)
    {
        ErrorString("NextSubPass: Not inside a renderpass");
        return;
    }
    ++m_CurrentSubPass;
    if (size_t(m_CurrentSubPass) < m_SubPasses.size())
        NextSubPassImpl();
    else
        ErrorString("NextSubPass: Already at the last subpass");
}

void GfxDevice::EndRenderPass()
{
    if (m_CurrentSubPass == -1)
    {
        ErrorString("EndRenderPass: Not inside a renderpass");
        return;
    }
    EndRenderPassImpl();
    m_CurrentSubPass = -1;
}

void GfxDevice::ComputeSubPassActions()
{
    struct Usage
    {
        int32_t first = 0x7FFFFFF;
        int32_t last = 0;
        bool readAsInput = false;
    };
    const int32_t subPassCount = int32_t(m_SubPasses.size());
    std::vector<Usage> usages(m_Attachments.size());
    if (m_DepthAttachment != -1)
    {
        usages[size_t(m_DepthAttachment)].first = 0;
        usages[size_t(m_DepthAttachment)].last = subPassCount - 1;
    }
    for (int32_t j = 0; j < subPassCount; ++j)
    {
        for (int32_t index : m_SubPasses[size_t(j)].inputs)
            usages[size_t(index)].readAsInput = true;
        for (int32_t index : m_SubPasses[size_t(j)].colors)
        {
            usages[size_t(index)].first = std::min(usages[size_t(index)].first, j);
            usages[size_t(index)].last = std::max(usages[size_t(index)].last, j);
        }
    }
    auto loadAction = [&](int32_t index, int32_t j) {
        const int32_t action = m_Attachments[size_t(index)].loadAction;
        if (action == kLoadActionLoad)
            return int32_t(kLoadActionLoad);
        if (action == kLoadActionClear)
            return j <= usages[size_t(index)].first ? int32_t(kLoadActionClear) : int32_t(kLoadActionLoad);
        return j > usages[size_t(index)].first ? int32_t(kLoadActionLoad) : action;
    };
    auto storeAction = [&](int32_t index, int32_t j) {
        const int32_t action = m_Attachments[size_t(index)].storeAction;
        if (action == kStoreActionResolve || action == kStoreActionStoreAndResolve)
            return int32_t(kStoreActionStore);   // the resolve happens at the end of the pass
        if (action == kStoreActionDontCare && (j < usages[size_t(index)].last || usages[size_t(index)].readAsInput))
            return int32_t(kStoreActionStore);
        return action;
    };
    m_SubPassActions.assign(size_t(subPassCount), SubPassActions());
    for (int32_t j = 0; j < subPassCount; ++j)
    {
        SubPassActions& actions = m_SubPassActions[size_t(j)];
        for (int32_t index : m_SubPasses[size_t(j)].colors)
        {
            actions.colorLoad.push_back(loadAction(index, j));
            actions.colorStore.push_back(storeAction(index, j));
        }
        if (m_DepthAttachment != -1)
        {
            actions.depthLoad = loadAction(m_DepthAttachment, j);
            actions.depthStore = storeAction(m_DepthAttachment, j);
        }
    }
}

const std::vector<int32_t>& GfxDevice::GetSubPassColorActions(int subPass, bool load) const
{
    const SubPassActions& actions = m_SubPassActions[size_t(subPass)];
    return load ? actions.colorLoad : actions.colorStore;
}

void GfxDevice::BeginRenderPassImpl(const RenderPassSetup&)
{
    ComputeSubPassActions();
    NextSubPassImpl();
}

void GfxDevice::NextSubPassImpl()
{
    const RenderPassSubPass& subPass = m_SubPasses[size_t(m_CurrentSubPass)];
    const SubPassActions& actions = m_SubPassActions[size_t(m_CurrentSubPass)];
    GfxRenderTargetSetup setup = {};
    setup.flags = 32;
    setup.colorCount = int32_t(std::min<size_t>(subPass.colors.size(), 8));
    bool clearColor = false;
    ColorRGBAf color;
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        const RenderPassAttachment& attachment = m_Attachments[size_t(subPass.colors[size_t(i)])];
        setup.color[i] = attachment.surface;
        setup.colorLoadAction[i] = uint8_t(actions.colorLoad[size_t(i)]);
        setup.colorStoreAction[i] = uint8_t(actions.colorStore[size_t(i)]);
        if (actions.colorLoad[size_t(i)] == kLoadActionClear)
        {
            clearColor = true;
            color = ColorRGBAf(attachment.clearValue[0], attachment.clearValue[1], attachment.clearValue[2], attachment.clearValue[3]);
        }
        if (i == 0)
        {
            setup.cubemapFace = AttachmentTargetCubeFace(attachment.target);
            setup.mipLevel = AttachmentTargetMipLevel(attachment.target);
            setup.depthSlice = AttachmentTargetDepthSlice(attachment.target);
        }
    }
    bool clearDepth = false;
    float depth = 0.0f;
    uint32_t stencil = 0;
    if (m_DepthAttachment != -1)
    {
        const RenderPassAttachment& attachment = m_Attachments[size_t(m_DepthAttachment)];
        setup.depth = attachment.surface;
        setup.depthLoadAction = uint8_t(actions.depthLoad);
        setup.depthStoreAction = uint8_t(actions.depthStore);
        if (actions.depthLoad == kLoadActionClear)
        {
            clearDepth = true;
            depth = attachment.clearValue[0];
            std::memcpy(&stencil, &attachment.clearValue[1], sizeof(stencil));
        }
        if (subPass.readOnlyDepth)
            setup.flags |= 64;
    }
    SetRenderTargets(setup);
    if (clearColor || clearDepth)
        Clear((clearColor ? 1u : 0u) | (clearDepth ? 6u : 0u), &color, depth, stencil);
    for (size_t i = 0; i < subPass.inputs.size() && i < 8; ++i)
    {
        const RenderSurfaceBase* surface = m_Attachments[size_t(subPass.inputs[i])].surface;
        if (s_GlobalTextureSetter != nullptr)
            s_GlobalTextureSetter(m_FBInputNames[i], surface->textureID, surface->dimension);
    }
}

void GfxDevice::EndRenderPassImpl()
{
    for (const RenderPassAttachment& attachment : m_Attachments)
    {
        if (attachment.storeAction != kStoreActionResolve && attachment.storeAction != kStoreActionStoreAndResolve)
            continue;
        RenderSurfaceBase* surface = attachment.surface;
        if (surface == nullptr || surface->resolveSurface == nullptr)
        {
            ErrorString("Error: Attempting to resolve render surface with no resolve target specified.");
            continue;
        }
        if (surface->samples <= 1)
        {
            ErrorString("Error: Attempting to resolve a render surface that isn't antialiased.");
            continue;
        }
        if (surface->colorSurface)
            ResolveColorSurface(surface, surface->resolveSurface);
        else
            ResolveDepthIntoTexture(surface, surface->resolveSurface);
    }
}
