#include "engine/video/VideoPlayback.h"

bool VideoPlayback::AcquireFrame(RenderTexture* texture, int64_t& frameIndex)
{
    const bool presented = GetSkipOnDrop() ? UpdateTextureSkipping(texture, frameIndex) : UpdateTextureInOrder(texture, frameIndex);
    if (!presented)
        return false;
    if (IsClockSeekPending())
        return true;
    if (!m_WaitingForFirstFrame && IsPlaying())
    {
        // A frame at or before the last one means the clip wrapped round its loop point.
        const int64_t wrap = frameIndex <= m_LastFrameIndex ? int64_t(GetFrameCount()) : 0;
        const int64_t skipped = frameIndex + wrap - 1 - m_LastFrameIndex;
        if (skipped != 0 && m_FrameDropped != nullptr)
            m_FrameDropped(m_FrameDroppedUser, uint64_t(skipped));
    }
    m_LastFrameIndex = frameIndex;
    m_WaitingForFirstFrame = frameIndex == -1;
    return true;
}
