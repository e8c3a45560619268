// A recorded sequence of device commands, replayed as a whole on the back end. Constants in the
// recording that come from global state or per-draw properties are listed as patches; every call
// writes the caller's current values into them first. Shared between the threads by reference
// count: each queued call holds a reference until the render thread has run it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/GfxDisplayList.h"
#include "engine/shaders/ShaderValueBinding.h"

class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedStreamBuffer;
struct StreamContext;

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // Copies the recorded bytes and the context's patch lists, stage flags and stencil reference;
    // calls go through the client (none: a call does nothing).
    ThreadedDisplayList(const void* bytes, size_t size, const StreamContext& context, GfxDeviceClient* client = nullptr);

    // Runs the list with the properties' current values: queued behind the client's earlier
    // commands when it records, else at once on the back end.
    void Call(const ShaderPropertySheet& properties) override;
    // The patch data of a call, laid out as it travels: float, vector and matrix values, then a
    // 16-byte texture binding and a 4-byte value per patch.
    size_t GetPatchDataSize() const;
    void ResolvePatches(const ShaderPropertySheet& properties, const BuiltinShaderParamValues& builtins, uint8_t* out) const;
    // Writes patch data (as ResolvePatches lays it out) into the recorded bytes.
    void ApplyPatchData(const uint8_t* data);

    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    size_t GetSize() const { return m_Bytes.size(); }
    bool StageFlagsValid() const { return m_StageFlagsValid; }
    const bool* StageFlags() const { return m_StageFlags; }
    int32_t StencilReference() const { return m_StencilReference; }
    const ShaderValuePatchLists& GetPatches() const { return m_Patches; }

private:
    GfxDeviceClient* m_Client;
    dynamic_array<uint8_t> m_Bytes;
    ShaderValuePatchLists m_Patches;
    bool m_StageFlagsValid = false;
    bool m_StageFlags[6] = {};
    int32_t m_StencilReference = 0;
};
