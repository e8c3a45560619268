#include "engine/animation/components/AvatarPlayback.h"

#include <cstring>
#include "engine/animation/runtime/ControllerMemory.h"
#include "engine/core/logging/LogAssert.h"

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::SetFrameCount(int32_t count)
{
    Clear();
    m_FrameCount = count;
    m_Start = m_Stop = m_Cursor = -1;
    if (count > 0)
        m_Frames.resize(size_t(count));
}

void AvatarPlayback::Clear()
{
    for (RecordedFrame& frame : m_Frames)
        Free(frame);
    m_Frames.clear();
}

int32_t AvatarPlayback::Next(int32_t index) const
{
    return m_FrameCount == 0 ? index + 1 : (index + 1) % m_FrameCount;
}

void* AvatarPlayback::Copy(MemoryImage image)
{
    if (image.bytes == nullptr || image.size == 0)
        return nullptr;
    void* block = m_Allocator.Allocate(image.size, 16);
    if (block != nullptr)
        std::memcpy(block, image.bytes, image.size);
    return block;
}

void AvatarPlayback::Free(RecordedFrame& frame)
{
    m_Allocator.Deallocate(frame.avatar);
    m_Allocator.Deallocate(frame.controller);
    frame = RecordedFrame{};
}

void AvatarPlayback::RecordFrame(MemoryImage avatar, const ControllerMemory* controller, float step)
{
    if (m_FrameCount < 0)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    // A cleared store keeps its indices, but the frames they named are gone: recording starts over.
    if (m_Frames.empty())
    {
        m_Start = m_Stop = m_Cursor = -1;
        if (m_FrameCount > 0)
            m_Frames.resize(size_t(m_FrameCount));
    }
    RecordedFrame frame;
    frame.time = m_Start != -1 ? m_Frames[size_t(m_Cursor)].time + step : 0.0f;
    frame.avatar = Copy(avatar);
    frame.avatarSize = frame.avatar != nullptr ? avatar.size : 0;
    uint64_t controllerSize = 0;
    frame.controller = controller != nullptr ? CopyBlob(*controller, m_Allocator, controllerSize) : nullptr;
    frame.controllerSize = frame.controller != nullptr ? size_t(controllerSize) : 0;
    m_Cursor = Next(m_Cursor);
    if (m_Start == m_Cursor || m_Start == -1)
        m_Start = Next(m_Start);
    m_Stop = m_Cursor;
    if (m_FrameCount > 0)
    {
        Free(m_Frames[size_t(m_Cursor)]);
        m_Frames[size_t(m_Cursor)] = frame;
    }
    else
        m_Frames.push_back(frame);
}

float AvatarPlayback::PlayFrame(float time, MemoryImage& avatar, MemoryImage& controller)
{
    if (m_Start == -1 || m_Frames.empty())
        return 0.0f;
    int32_t chosen = m_Start;
    for (int32_t index = m_Start;; index = Next(index))
    {
        if (m_Frames[size_t(index)].time > time)
            break;
        chosen = index;
        if (index == m_Stop)
            break;
    }
    m_Cursor = chosen;
    const RecordedFrame& frame = m_Frames[size_t(chosen)];
    if (ControllerMemory* memory = static_cast<ControllerMemory*>(frame.controller))
        for (uint32_t i = 0; i < memory->m_StateMachineCount; ++i)
            if (StateMachineMemory* machine = memory->m_StateMachineMemory[i].Get())
                machine->m_RebindStateMotions = 1;
    avatar = {frame.avatar, frame.avatarSize};
    controller = {frame.controller, frame.controllerSize};
    return frame.time;
}

float AvatarPlayback::CursorTime() const
{
    return m_Cursor == -1 || m_Frames.empty() ? -1.0f : m_Frames[size_t(m_Cursor)].time;
}

float AvatarPlayback::StopTime() const
{
    return m_Cursor == -1 || m_Frames.empty() ? -1.0f : m_Frames[size_t(m_Stop)].time;
}
