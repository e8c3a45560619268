// Shader constants on Metal live in versioned regions of the draw scratch memory: five slots each
// hold a current version laid out from the named constant-buffer bindings in it. A version that may
// already be bound is never changed in place; a write makes a fresh copy, so encoded draws keep
// their data without waiting for the GPU.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>
#include "engine/gfx/metal/MetalScratchBuffer.h"

class ConstantBufferStateMetal
{
public:
    enum SlotStatus : uint32_t
    {
        kSlotFree = 0,
        kSlotNeedsLayout = 1,
        kSlotAllocated = 2,   // written, not yet bound
        kSlotBound = 3,
        kSlotRebind = 4,      // bound before a state invalidation
    };
    struct Slot
    {
        ScratchAllocation chunk;   // offset and size: where the chunk starts and its capacity (0 once closed)
        uint32_t cursor = 0;       // start of the current version in the chunk
        uint32_t size = 0;         // bytes of the current version
        uint32_t used = 0;
        uint32_t status = kSlotFree;
    };
    struct Binding
    {
        uint64_t key;   // name ID in the low half, size in the high half
        uint32_t slot;
        uint32_t size;
        uint32_t offset;
        int32_t bindIndex[6];   // per stage: 0 compute, 1 vertex, 2 fragment, 3-5 other stages
    };
    // The keys the graphics layer gives its built-in buffers; UINT64_MAX for none.
    struct SpecialKeys
    {
        uint64_t drawCallInfo = UINT64_MAX;    // slot 4
        uint64_t stereoGlobals = UINT64_MAX;   // slot 0
        uint64_t stereoEyeIndex = UINT64_MAX;  // slot 4
    };

    ConstantBufferStateMetal(MetalScratchBuffer& scratch, const SpecialKeys& keys);

    void DeclareBinding(uint64_t key, uint32_t size, bool perDraw, int stage, int32_t bindIndex);
    int FindBinding(uint64_t key) const;
    // False when nothing was written: the binding's slot is free, the range lies outside the
    // binding, or a bound version already holds the (at most 64) bytes.
    bool Write(int binding, uint32_t byteOffset, const void* data, uint32_t length);
    void SetBindingSize(uint64_t key, uint32_t size);
    // The per-frame reset (also run at construction).
    void Reset();
    // Clears the bindings for a new set of programs, keeping the chunks.
    void ClearBindings();
    // Before a dispatch's buffers are declared: no binding goes to the compute stage any more.
    void ResetComputeBindings();
    // Before every commit: usage is recorded, then every chunk is closed so later versions take
    // fresh ones.
    void RecordUsage();
    void CloseChunks();
    // Hands every written binding to its stages (0 compute, 1 vertex, 2 fragment); the slots
    // become bound.
    typedef std::function<void(int stage, int32_t index, MTLBuffer* buffer, uint64_t offset)> StageBinder;
    void BindAll(const StageBinder& bind);
    // After a state invalidation every bound slot must be bound again.
    void Invalidate();
    // Before procedural and list draws: binds the built-in draw-call and eye-index buffers of
    // slot 4 when they were written since they were last bound.
    void FlushSpecialConstantBuffers(const StageBinder& bind);
    // The tessellation kernel runs the vertex function: binds that stage's buffers into the
    // compute stage, at the indices they have in the given stage.
    void BindConstantBuffersForStage(int stage, const StageBinder& bind);
    // A draw list's per-draw data (slots 2 and 3) lives in a region the list filled itself; the
    // binding at the stage's index takes it at the given offset.
    void BindDrawListConstants(int stage, int32_t bindIndex, uint32_t slot, uint32_t size, const ScratchAllocation& region, uint32_t offset);
    // Around a draw that declares bindings of its own: the current versions' bytes are kept and
    // copied into the versions laid out afterwards when the sizes still match.
    struct SavedContents
    {
        const uint8_t* address[5] = {};
        uint32_t size[5] = {};
    };
    SavedContents SaveConstantBufferContents() const;
    void RestoreConstantBufferContents(const SavedContents& saved);
    int GetDrawCallInfoBinding() const { return m_DrawCallInfoIndex; }
    int GetStereoGlobalsBinding() const { return m_StereoGlobalsIndex; }
    int GetStereoEyeIndexBinding() const { return m_StereoEyeIndexIndex; }

    const Slot& GetSlot(int slot) const { return m_Slots[slot]; }
    const std::vector<Binding>& GetBindings() const { return m_Bindings; }
    // Where a binding's bytes are in the current version (null without CPU access).
    const uint8_t* BindingContents(int binding) const;

private:
    void LayOut(uint32_t slot);
    void EnsureRoom(Slot& slot, uint32_t bytes);

    MetalScratchBuffer& m_Scratch;
    SpecialKeys m_Keys;
    Slot m_Slots[5];
    std::vector<Binding> m_Bindings;
    int m_DrawCallInfoIndex = -1, m_StereoGlobalsIndex = -1, m_StereoEyeIndexIndex = -1;
};
