#include "engine/video/webm/VideoFramePool.h"

#include <limits>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Texture2D.h"

void VideoFrameList::PushBack(VideoClipImage& frame)
{
    frame.m_Previous = tail;
    frame.m_Next = nullptr;
    (tail != nullptr ? tail->m_Next : head) = &frame;
    tail = &frame;
}

void VideoFrameList::Remove(VideoClipImage& frame)
{
    (frame.m_Previous != nullptr ? frame.m_Previous->m_Next : head) = frame.m_Next;
    (frame.m_Next != nullptr ? frame.m_Next->m_Previous : tail) = frame.m_Previous;
    frame.m_Previous = frame.m_Next = nullptr;
}

namespace
{
std::unique_ptr<VideoClipImage> CreateClipImage(const VideoFrameParameters& p)
{
    auto frame = std::make_unique<VideoClipImage>();
    if (p.yuv)
    {
        const int lumaWidth = p.width << p.widthShift;
        frame->m_Image.SetDimensions(lumaWidth, p.height, kTexFormatAlpha8, true);
        const int chromaWidth = lumaWidth / 2;
        const int chromaHeight = p.height / 2;
        if (p.separateChroma)
        {
            frame->m_ChromaU = std::make_unique<ImageBuffer>(chromaWidth, chromaHeight, kTexFormatAlpha8);
            frame->m_ChromaV = std::make_unique<ImageBuffer>(chromaWidth, chromaHeight, kTexFormatAlpha8);
        }
        else
            frame->m_ChromaU = std::make_unique<ImageBuffer>(chromaWidth, chromaHeight, kTexFormatRG16);
    }
    else
        frame->m_Image.SetDimensions(p.width, p.height, kTexFormatRGBA32, true);
    if (frame->m_Image.GetImageData() == nullptr)
        return nullptr;
    return frame;
}

void ClearFrameFlags(VideoClipImage& frame)
{
    frame.m_Ready = false;
    frame.m_InUse = false;
}
} // namespace

void VideoFramePool::Allocate(uint64_t count, const VideoFrameParameters& parameters)
{
    Mutex::AutoLock lock(*m_Mutex);
    m_FrameCount = 0;
    for (uint64_t i = 0; i < count; ++i)
    {
        std::unique_ptr<VideoClipImage> frame = CreateClipImage(parameters);
        if (frame == nullptr)
            break;
        frame->m_PoolMutex = m_Mutex;
        m_Frames.PushBack(*frame.release());
        ++m_FrameCount;
    }
}

VideoClipImage* VideoFramePool::AcquireFreeFrame()
{
    Mutex::AutoLock lock(*m_Mutex);
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr; frame = frame->m_Next)
        if (!frame->m_InUse)
        {
            frame->m_InUse = true;
            frame->m_Ready = false;
            return frame;
        }
    return nullptr;
}

void VideoFramePool::MarkFrameReady(VideoClipImage& frame, int64_t index, double time)
{
    Mutex::AutoLock lock(*m_Mutex);
    frame.m_FrameIndex = index;
    frame.m_Time = time;
    frame.m_TimeOffset = m_LoopTimeOffset.load();
    frame.m_Ready = true;
}

void VideoFramePool::ReturnFrame(VideoClipImage& frame)
{
    Mutex::AutoLock lock(*m_Mutex);
    ClearFrameFlags(frame);
}

uint64_t VideoFramePool::CountReadyFrames()
{
    Mutex::AutoLock lock(*m_Mutex);
    uint64_t count = 0;
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr; frame = frame->m_Next)
        count += frame->m_Ready ? 1 : 0;
    return count;
}

VideoClipImage* VideoFramePool::FirstReadyFrame()
{
    Mutex::AutoLock lock(*m_Mutex);
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr; frame = frame->m_Next)
        if (frame->m_Ready)
            return frame;
    return nullptr;
}

void VideoFramePool::Reclaim()
{
    for (VideoClipImage* frame = m_Returning.head; frame != nullptr;)
    {
        VideoClipImage* next = frame->m_Next;
        if (!frame->m_Ready && !frame->m_InUse)
        {
            m_Returning.Remove(*frame);
            m_Frames.PushBack(*frame);
        }
        frame = next;
    }
}

VideoClipImage* VideoFramePool::FindFrameForTime(double t, double& first, double& last)
{
    Mutex::AutoLock lock(*m_Mutex);
    Reclaim();
    first = last = -1.0;
    VideoClipImage* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr && frame->m_Ready; frame = frame->m_Next)
    {
        const double f = frame->PresentationTime();
        if (first == -1.0)
            first = f;
        if (f < t && t - f < bestDistance)
        {
            best = frame;
            bestDistance = t - f;
        }
        last = f;
    }
    return best;
}

void VideoFramePool::ReleaseFramesUpTo(VideoClipImage& frame, bool keep)
{
    Mutex::AutoLock lock(*m_Mutex);
    while (VideoClipImage* head = m_Frames.head)
    {
        m_Frames.Remove(*head);
        if (head == &frame && keep)
        {
            m_Returning.PushBack(*head);
            if (GfxDevice* device = GetGfxDevice())
                device->InsertCustomMarkerCallback(&ClearKeptFrame, 0, head, 0);
            else
                ClearFrameFlags(*head);
            break;
        }
        ClearFrameFlags(*head);
        m_Frames.PushBack(*head);
        if (head == &frame)
            break;
    }
}

void VideoFramePool::ClearKeptFrame(int, void* data)
{
    VideoClipImage& frame = *static_cast<VideoClipImage*>(data);
    Mutex::AutoLock lock(*frame.m_PoolMutex);
    ClearFrameFlags(frame);
}

void VideoFramePool::ResetFlags()
{
    Mutex::AutoLock lock(*m_Mutex);
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr; frame = frame->m_Next)
        ClearFrameFlags(*frame);
    m_LoopTimeOffset = 0.0f;
}

void VideoFramePool::RebaseOffsets()
{
    Mutex::AutoLock lock(*m_Mutex);
    double smallest = std::numeric_limits<double>::max();
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr; frame = frame->m_Next)
        if (frame->m_InUse && frame->m_TimeOffset < smallest)
            smallest = frame->m_TimeOffset;
    bool dropped = false;
    for (VideoClipImage* frame = m_Frames.head; frame != nullptr; frame = frame->m_Next)
    {
        if (!frame->m_InUse)
            continue;
        if (frame->m_TimeOffset > smallest)
        {
            ClearFrameFlags(*frame);
            dropped = true;
        }
        else
            frame->m_TimeOffset = 0.0;
    }
    if (!dropped)
        m_LoopTimeOffset = 0.0f;
}

void VideoFramePool::AddLoopTimeOffset(float seconds)
{
    float expected = 0.0f;
    if (m_LoopTimeOffset.compare_exchange_strong(expected, seconds))
        return;
    while (!m_LoopTimeOffset.compare_exchange_weak(expected, expected + seconds))
    {
    }
}

void VideoFramePool::DestroyFrameList(int, void* data)
{
    auto* list = static_cast<VideoFrameList*>(data);
    for (VideoClipImage* frame = list->head; frame != nullptr;)
    {
        VideoClipImage* next = frame->m_Next;
        delete frame;
        frame = next;
    }
    delete list;
}

void VideoFramePool::DestroyAllFrames()
{
    Mutex::AutoLock lock(*m_Mutex);
    for (VideoFrameList* source : {&m_Returning, &m_Frames})
    {
        if (source->Empty())
            continue;
        // The render thread may still read kept frames: it destroys them after its commands.
        auto* list = new VideoFrameList(*source);
        *source = VideoFrameList();
        if (GfxDevice* device = GetGfxDevice())
            device->InsertCustomMarkerCallback(&DestroyFrameList, 0, list, 0);
        else
            DestroyFrameList(0, list);
    }
    m_FrameCount = 0;
}

void VideoFramePool::UploadPlanes(VideoClipImage& frame, Texture2D* y, Texture2D* u, Texture2D* v)
{
    Mutex::AutoLock lock(*m_Mutex);
    if (y != nullptr)
        y->UploadMatchingImage(frame.m_Image, 1);
    if (u != nullptr && frame.m_ChromaU != nullptr)
        u->UploadMatchingImage(*frame.m_ChromaU, 1);
    if (v != nullptr && frame.m_ChromaV != nullptr)
        v->UploadMatchingImage(*frame.m_ChromaV, 1);
}
