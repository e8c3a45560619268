#include "engine/gfx/threaded/ThreadedDisplayList.h"
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
constexpr uint32_t kBuiltinTableBits = 0xC0000000u;

// The built-in table a property ID names (1 vectors, 2 matrices, 3 textures), or 0.
int BuiltinTableOf(int32_t property)
{
    return property == -1 ? 0 : int((uint32_t(property) & kBuiltinTableBits) >> 30);
}

// Elements of one float, vector or matrix patch into `out`, defaults after what is available.
void ResolveValuePatch(const ShaderValuePatch& patch, int kind, const ShaderPropertySheet& sheet, const BuiltinShaderParamValues& builtins, uint8_t* out)
{
    const size_t elementBytes = size_t(ShaderPropertyElementBytes(kind));
    const int count = patch.slotCount;
    const uint8_t* source = nullptr;
    int available = 0;
    if (const int table = BuiltinTableOf(patch.name); table != 0)
    {
        const int index = int(uint32_t(patch.name) & ~kBuiltinTableBits);
        const uint8_t* base = table == 1 ? reinterpret_cast<const uint8_t*>(builtins.vectors)
                            : table == 2 ? reinterpret_cast<const uint8_t*>(builtins.matrices)
                                         : reinterpret_cast<const uint8_t*>(builtins.textures);
        const size_t entryBytes = table == 1 ? sizeof(Vector4f) : table == 2 ? sizeof(Matrix4x4f) : sizeof(BuiltinTextureValue);
        const size_t tableBytes = table == 1 ? sizeof(builtins.vectors) : table == 2 ? sizeof(builtins.matrices) : sizeof(builtins.textures);
        const size_t start = size_t(index) * entryBytes;
        // Built-in values are copied whole, with no defaults; never past the table.
        const size_t wanted = size_t(count) * elementBytes;
        const size_t copied = start < tableBytes ? std::min(wanted, tableBytes - start) : 0;
        if (copied != 0)
            std::memcpy(out, base + start, copied);
        std::memset(out + copied, 0, wanted - copied);
        return;
    }
    if (patch.index < 0)
    {
        const int property = sheet.FindProperty(patch.name, kind);
        if (property >= 0)
        {
            source = sheet.GetValueAddress(property);
            available = sheet.GetElementCount(property);
        }
    }
    else if (size_t(patch.index) <= sheet.GetValueBytes())
    {
        source = sheet.GetValues() + patch.index;
        available = patch.availableCount;
        // A location recorded against another sheet may not fit this one.
        available = int(std::min<size_t>(size_t(std::max(available, 0)), (sheet.GetValueBytes() - size_t(patch.index)) / elementBytes));
    }
    const int copied = std::clamp(available, 0, count);
    if (copied != 0)
        std::memcpy(out, source, size_t(copied) * elementBytes);
    for (int i = copied; i < count; ++i)
    {
        uint8_t* element = out + size_t(i) * elementBytes;
        if (kind == kShaderPropMatrix)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            std::memcpy(element, &identity, sizeof(identity));
        }
        else
        {
            std::memset(element, 0, elementBytes);
        }
    }
}

void ResolveTexturePatch(const ShaderValuePatch& patch, const ShaderPropertySheet& sheet, const BuiltinShaderParamValues& builtins, uint8_t* out)
{
    GfxTextureBinding binding{};
    const BuiltinTextureValue* entry = nullptr;
    if (BuiltinTableOf(patch.name) == 3)
    {
        const uint32_t index = uint32_t(patch.name) & ~kBuiltinTableBits;
        entry = index < uint32_t(kBuiltinTextureCount) ? &builtins.textures[index] : nullptr;
    }
    else if (patch.index >= 0 && size_t(patch.index) + sizeof(ShaderTextureEntry) <= sheet.GetValueBytes())
    {
        entry = &sheet.GetTextureEntryAtOffset(patch.index);
    }
    // No value: unit, sampler and texture stay 0.
    if (entry != nullptr)
        binding = MakeTextureBinding(*entry, patch.textureUnit, patch.samplerIndex, patch.multisampled != 0);
    std::memcpy(out, &binding, sizeof(binding));
}

void ResolveBufferPatch(const ShaderValuePatch& patch, const ShaderPropertySheet& sheet, uint8_t* out)
{
    int32_t offset = patch.index;
    if (offset < 0)
        offset = sheet.FindBufferOffset(patch.name);
    uint32_t value = 0;
    if (offset >= 0 && size_t(offset) + 4 <= sheet.GetValueBytes())
        std::memcpy(&value, sheet.GetValues() + offset, 4);
    std::memcpy(out, &value, 4);
}

const dynamic_array<ShaderValuePatch>* ValueLists(const ShaderValuePatchLists& patches, int kind)
{
    return kind == kShaderPropFloat ? &patches.floats : kind == kShaderPropVector ? &patches.vectors : &patches.matrices;
}
} // namespace

ThreadedDisplayList::ThreadedDisplayList(const void* bytes, size_t size, const StreamContext& context, GfxDeviceClient* client)
    : m_Client(client), m_Bytes(kMemGfxDevice)
{
    m_Bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    m_Patches = context.patches;
    m_StageFlagsValid = context.stageFlagsValid;
    std::memcpy(m_StageFlags, context.stageFlags, sizeof(m_StageFlags));
    m_StencilReference = context.stencilReference;
}

void GfxDisplayList::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        REDER_DELETE(this, kMemGfxDevice);
}

size_t ThreadedDisplayList::GetPatchDataSize() const
{
    size_t size = 0;
    for (int kind = kShaderPropFloat; kind <= kShaderPropMatrix; ++kind)
    {
        for (const ShaderValuePatch& patch : *ValueLists(m_Patches, kind))
            size += size_t(patch.slotCount) * size_t(ShaderPropertyElementBytes(kind));
    }
    return size + 16 * m_Patches.textures.size() + 4 * m_Patches.buffers.size();
}

void ThreadedDisplayList::ResolvePatches(const ShaderPropertySheet& properties, const BuiltinShaderParamValues& builtins, uint8_t* out) const
{
    for (int kind = kShaderPropFloat; kind <= kShaderPropMatrix; ++kind)
    {
        for (const ShaderValuePatch& patch : *ValueLists(m_Patches, kind))
        {
            ResolveValuePatch(patch, kind, properties, builtins, out);
            out += size_t(patch.slotCount) * size_t(ShaderPropertyElementBytes(kind));
        }
    }
    for (const ShaderValuePatch& patch : m_Patches.textures)
    {
        ResolveTexturePatch(patch, properties, builtins, out);
        out += 16;
    }
    for (const ShaderValuePatch& patch : m_Patches.buffers)
    {
        ResolveBufferPatch(patch, properties, out);
        out += 4;
    }
}

void ThreadedDisplayList::ApplyPatchData(const uint8_t* data)
{
    auto place = [this](const ShaderValuePatch& patch, const uint8_t* bytes, size_t length) {
        // Offsets come from the recording; still, never write past the recorded bytes.
        if (patch.position >= 0 && size_t(patch.position) <= m_Bytes.size() && length <= m_Bytes.size() - size_t(patch.position))
            std::memcpy(m_Bytes.data() + patch.position, bytes, length);
    };
    for (int kind = kShaderPropFloat; kind <= kShaderPropMatrix; ++kind)
    {
        for (const ShaderValuePatch& patch : *ValueLists(m_Patches, kind))
        {
            const size_t length = size_t(patch.slotCount) * size_t(ShaderPropertyElementBytes(kind));
            place(patch, data, length);
            data += length;
        }
    }
    for (const ShaderValuePatch& patch : m_Patches.textures)
    {
        place(patch, data, 16);
        data += 16;
    }
    for (const ShaderValuePatch& patch : m_Patches.buffers)
    {
        place(patch, data, 4);
        data += 4;
    }
}

void ThreadedDisplayList::Call(const ShaderPropertySheet& properties)
{
    if (m_Client == nullptr)
        return;
    GfxDeviceClient& client = *m_Client;
    const size_t patchBytes = GetPatchDataSize();
    if (client.IsSerializing())
    {
        AddRef();
        client.WriteCommand(kGfxCmdCallDisplayList);
        client.Write(this);
        if (patchBytes != 0)
        {
            if (void* target = client.GetCurrentStream().GetWritePointer(int32_t(patchBytes), 4))
                ResolvePatches(properties, client.GetBuiltinParams(), static_cast<uint8_t*>(target));
        }
        client.Publish();
    }
    else
    {
        if (patchBytes != 0)
        {
            dynamic_array<uint8_t> data(kMemTempAlloc);
            data.resize_uninitialized(patchBytes);
            ResolvePatches(properties, client.GetBuiltinParams(), data.data());
            ApplyPatchData(data.data());
        }
        client.GetWorker().ExecuteDisplayList(*this);
    }
    client.ApplyDisplayListState(*this);
}
