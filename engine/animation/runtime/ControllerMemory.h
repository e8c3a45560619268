// What changes while a controller runs, kept apart from its immutable constant: the memory (the
// state machines' memories, the layer weights, the parameter values), the input (speed and the
// layers' state requests) and the workspace (per state machine scratch and outputs). The memory is
// linked by OffsetPtr only, so its one-block image (CopyBlob) is itself a usable memory: that is
// how a controller's state is snapshotted and restored.
#pragma once
#include <cstdint>
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/animation/runtime/StateMachine.h"
#include "engine/animation/runtime/ValueArray.h"
#include "engine/serialize/BlobWriter.h"

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    // 0 until the first frame with time passing, then 1 for that frame and 2 after it.
    int32_t m_FirstEval = 0;
    // Rebuilt from an image: the next frame preparation leaves the state as it is.
    uint8_t m_Restored = 0;
};
static_assert(sizeof(ControllerMemory) == 48, "the image's root record, 45 bytes padded to 8");

struct ControllerInput
{
    float m_Speed = 1.0f;
    StateRequest* m_StateRequests = nullptr; // one per layer
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    // One per bool or trigger parameter, by bool slot; null without them.
    uint8_t* m_TriggerConsumed = nullptr;
    uint32_t m_StateMachineCount = 0;
    // The synchronized layers' timing weights of the state machine being evaluated, sized for
    // the largest synchronized layer count; null when that is 0.
    float* m_TimingWeights = nullptr;
};

// Creation does not test the allocator's results; every destroy accepts null.
ControllerMemory* CreateControllerMemory(const ControllerConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, RuntimeBaseAllocator& allocator);
ControllerInput* CreateControllerInput(const ControllerConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyControllerInput(ControllerInput* input, RuntimeBaseAllocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant& constant, RuntimeBaseAllocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, RuntimeBaseAllocator& allocator);
// The largest leaf count over every state's blend tree of every synchronized layer.
uint32_t ControllerLeafCapacity(const StateMachineConstant& constant);

// Writes the memory as one relocatable image (root first, then its targets depth-first).
void WriteControllerMemoryImage(const ControllerMemory& memory, BlobWriteTransfer& writer);
// The image in one block of the allocator (alignment 16), its size in size; null (size still set)
// when the allocator has none.
void* CopyBlob(const ControllerMemory& memory, RuntimeBaseAllocator& allocator, uint64_t& size);
// An image of size bytes whose records all lie inside it and have the counts of like's: one that
// can stand in for like.
bool IsControllerMemoryImageLike(const void* image, uint64_t size, const ControllerMemory& like);

// Older controller data stored the layers under their human names.
void RegisterControllerConstantRenames();
void RegisterLayerConstantRenames();
