// An Animator's recording of its own evaluation: per update a frame of two memory images (the
// avatar's and the controller's) with the time since the first recorded frame, appended without
// limit or kept in a ring; playback maps a time back to the frame recorded last before it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "engine/animation/runtime/RuntimeAllocators.h"

struct ControllerMemory;

struct RecordedFrame
{
    void* avatar = nullptr;
    size_t avatarSize = 0;
    void* controller = nullptr; // null when no controller memory was recorded
    size_t controllerSize = 0;
    float time = 0.0f;
};

// One memory image as the recorder stores and hands it back.
struct MemoryImage
{
    const void* bytes = nullptr;
    size_t size = 0;
};

class AvatarPlayback
{
public:
    explicit AvatarPlayback(MemLabelId label) : m_Allocator(label) {}
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // -1: not set up; 0: frames are appended; n: a ring of n frames.
    void SetFrameCount(int32_t count);
    int32_t GetFrameCount() const { return m_FrameCount; }
    // Frees every snapshot and empties the frames; the indices stay.
    void Clear();

    // Copies the avatar image and an image of the controller memory (may be null) as the frame
    // after the cursor, step seconds after it.
    void RecordFrame(MemoryImage avatar, const ControllerMemory* controller, float step);
    // The frame recorded last at or before time (the first when none is): its images, and its
    // time as the result; 0 with the outputs untouched when nothing is recorded. The controller
    // image's state machines bind their state motions again once restored.
    float PlayFrame(float time, MemoryImage& avatar, MemoryImage& controller);
    // -1 while the cursor is unset.
    float CursorTime() const;
    float StopTime() const;

    int32_t GetStartIndex() const { return m_Start; }
    int32_t GetStopIndex() const { return m_Stop; }
    int32_t GetCursorIndex() const { return m_Cursor; }
    const std::vector<RecordedFrame>& GetFrames() const { return m_Frames; }

private:
    int32_t Next(int32_t index) const;
    void* Copy(MemoryImage image);
    void Free(RecordedFrame& frame);

    std::vector<RecordedFrame> m_Frames;
    int32_t m_FrameCount = -1;
    int32_t m_Start = -1;
    int32_t m_Stop = -1;
    int32_t m_Cursor = -1;
    ravidez::memory::HeapAllocator m_Allocator;
};
