#include "engine/video/webm/VideoMediaMemoryOutput.h"

#include <algorithm>
#include <cmath>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/time/Clock.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/Texture2D.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/VideoMedia.h"
#include "engine/video/VideoMediaAttributes.h"

namespace
{
constexpr uint32_t kHiddenNotSaved = 61;
constexpr uint32_t kPlaneCreationOption = kTexCreateExternal;

bool IsPlanarPixelFormat(int32_t code)
{
    return code == 0 || code == 1 || code == 3 || code == 4 || code == 5;
}

uint32_t HashImage(const ImageReference* image, uint32_t hash)
{
    if (image == nullptr || image->GetImageData() == nullptr)
        return hash;
    // The pixels of each row only: padding after them holds whatever the pool left there.
    const size_t used = std::min<size_t>(size_t(GetRowBytes(image->GetWidth(), image->GetFormat())), size_t(image->GetRowBytes()));
    for (int row = 0; row < image->GetHeight(); ++row)
    {
        const uint8_t* bytes = image->GetImageData() + size_t(row) * size_t(image->GetRowBytes());
        for (size_t i = 0; i < used; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

uint32_t HashPicture(const VideoClipImage& frame)
{
    uint32_t hash = HashImage(&frame.m_Image, 2166136261u);
    hash = HashImage(frame.m_ChromaU.get(), hash);
    return HashImage(frame.m_ChromaV.get(), hash);
}
}

// Shared by the chained jobs of one ScheduleDecode; the last job to finish frees it.
struct VideoMediaMemoryOutput::DecodeRecord
{
    VideoMediaMemoryOutput* output;
    VideoClipMedia* media;
    bool loop;
    int32_t generation;
    std::atomic<int32_t>* generationPointer;
    std::atomic<int32_t> references;
    VideoAudioSinks sinks;
    dynamic_array<float> scratch;
};

VideoMediaMemoryOutput::VideoMediaMemoryOutput(VideoClipMedia& media, bool allowGpuConversion, uint32_t poolSize) : m_Media(media)
{
    MediaAttributes* attributes = media.GetAttributes();
    m_PixelFormat = attributes->GetPixelFormat();
    attributes->GetDimensions(m_Width, m_Height);
    m_Planar = allowGpuConversion && IsPlanarPixelFormat(m_PixelFormat);
    const int32_t layout = attributes->GetAlphaLayout();
    m_Alpha = m_Planar && (layout == kVideoAlphaNative || layout == kVideoAlphaSplit);
    m_SeparateChroma = media.HasSeparateChromaPlanes();
    VideoFrameParameters parameters;
    parameters.yuv = m_Planar;
    parameters.widthShift = m_Alpha ? 1 : 0;
    parameters.separateChroma = m_SeparateChroma;
    parameters.width = m_Width;
    parameters.height = m_Height;
    m_Pool.Allocate(std::min<uint64_t>(poolSize, media.GetFrameCount()), parameters);
}

VideoMediaMemoryOutput::~VideoMediaMemoryOutput()
{
    for (PPtr<Texture2D>& plane : m_Planes)
    {
        if (Texture2D* texture = plane.Resolve())
            DestroyObject(texture);
    }
}

Texture2D* VideoMediaMemoryOutput::CreatePlaneTexture(const char* name, int width, int height, int32_t format)
{
    Texture2D* texture = NewObject<Texture2D>();
    texture->SetHideFlags(kHiddenNotSaved);
    texture->SetName(name);
    if (!texture->InitStorage(width, height, format, kPlaneCreationOption, 1, 1))
    {
        DestroyObject(texture);
        return nullptr;
    }
    texture->SetFilterMode(0);
    return texture;
}

void VideoMediaMemoryOutput::CreateResources()
{
    if (!m_Planar)
    {
        // A render texture takes no pixels from memory: the frame goes through an image texture.
        m_Planes[0] = CreatePlaneTexture("VideoMediaMemoryOutput_RGBATex", m_Width, m_Height, kTexFormatRGBA32);
        return;
    }
    const int lumaWidth = m_Alpha ? m_Width * 2 : m_Width;
    const int chromaWidth = lumaWidth / 2, chromaHeight = m_Height / 2;
    m_Planes[0] = CreatePlaneTexture("VideoMediaMemoryOutput_YTex", lumaWidth, m_Height, kTexFormatAlpha8);
    m_Planes[1] = CreatePlaneTexture("VideoMediaMemoryOutput_UTex", chromaWidth, chromaHeight, m_SeparateChroma ? kTexFormatAlpha8 : kTexFormatRG16);
    if (m_SeparateChroma)
        m_Planes[2] = CreatePlaneTexture("VideoMediaMemoryOutput_VTex", chromaWidth, chromaHeight, kTexFormatAlpha8);
    if (!IsVideoDecodeShaderReady())
        m_Error = kErrorNoConversion;
}

Texture2D* VideoMediaMemoryOutput::GetPlaneTexture(int plane) const
{
    return plane >= 0 && plane < 3 ? m_Planes[plane].Resolve() : nullptr;
}

bool VideoMediaMemoryOutput::IsBufferFull()
{
    return m_Pool.CountReadyFrames() >= m_Pool.GetFrameCount() / 2;
}

uint32_t VideoMediaMemoryOutput::GetBufferedFrameCount()
{
    return uint32_t(m_Pool.CountReadyFrames());
}

int32_t VideoMediaMemoryOutput::GetDecodableFrameCount()
{
    const int64_t count = int64_t(m_Pool.GetFrameCount()) - int64_t(m_Pool.CountReadyFrames()) - m_Pool.m_JobsInFlight.load();
    return int32_t(std::max<int64_t>(count, 0));
}

bool VideoMediaMemoryOutput::GetNextFrameTime(double& time)
{
    VideoClipImage* frame = m_Pool.FirstReadyFrame();
    if (frame == nullptr)
        return false;
    time = frame->PresentationTime();
    return true;
}

double VideoMediaMemoryOutput::GetCatchUpFrameCount()
{
    const double frames = double(m_Pool.GetFrameCount()) * m_Media.m_AverageDecodeTime.Get() * m_Media.GetAttributes()->GetFrameRate() * m_CatchUpMultiplier;
    return frames < 5.0 ? 5.0 : std::min(frames, 50.0);
}

bool VideoMediaMemoryOutput::FindFrame(VideoOutputPlayback& playback, double time, VideoMediaOutputFrame*& found)
{
    double first = -1.0, last = -1.0;
    VideoClipImage* frame = m_Pool.FindFrameForTime(time + 0.01 * FrameDuration(), first, last);
    if (frame == nullptr && first < 0.0)
        return false;
    if (playback.GetSkipOnDrop() && m_Media.GetFrameCount() >= 21 && playback.GetEffectivePlaybackSpeed() != 0.0f && playback.IsPlaying())
    {
        const double ahead = CatchUpSpan(playback, GetCatchUpFrameCount());
        const double window = CatchUpSpan(playback, 5.0);
        const bool onTime = frame != nullptr ? time - frame->PresentationTime() <= window : time - last <= window && first - time <= ahead;
        if (!onTime)
        {
            StartCatchUpSeek(playback, ClipTime(playback, time));
            m_CatchUpMultiplier *= 1.25;
        }
    }
    if (frame == nullptr)
        return false;
    m_CatchUpMultiplier = 1.0;
    found = frame;
    return true;
}

bool VideoMediaMemoryOutput::UploadFrame(RenderTexture* texture, VideoMediaOutputFrame* outputFrame, VideoOutputPlayback& playback, bool stale,
                                         int64_t& frameIndex, double& time)
{
    VideoClipImage* frame = static_cast<VideoClipImage*>(outputFrame);
    if (frame == nullptr)
        return false;
    Texture2D* y = m_Planes[0].Resolve();
    Texture2D* u = m_Planes[1].Resolve();
    Texture2D* v = m_Planes[2].Resolve();
    bool uploaded = false;
    if (m_Planar && !stale && frame->m_Image.GetImageData() != nullptr && y != nullptr && u != nullptr && frame->m_ChromaU != nullptr)
    {
        m_Pool.UploadPlanes(*frame, y, u, v);
        int slot = m_SeparateChroma ? (m_Alpha ? (m_PixelFormat == 0 || m_PixelFormat == 1 ? 2 : 1) : 0) : (m_Alpha ? 12 : 11);
        if (m_Alpha && m_PixelFormat == 0)
            slot = 1;
        if (m_SeparateChroma)
            ConvertVideoPlanes(slot, y, u, v, texture);
        else
            ConvertVideoTwoPlanes(slot, y, u, texture);
        uploaded = true;
    }
    else if (!m_Planar && !stale && frame->m_Image.GetImageData() != nullptr && y != nullptr && texture != nullptr)
    {
        m_Pool.UploadPlanes(*frame, y, nullptr, nullptr);
        CopyVideoTexture(y, texture);
        uploaded = true;
    }
    if (uploaded && m_HashPictures)
        m_PictureHash = HashPicture(*frame);
    frameIndex = frame->m_FrameIndex;
    time = frame->PresentationTime();
    if (playback.IsPlaying())
        m_Pool.ReleaseFramesUpTo(*frame, uploaded);
    return true;
}

void VideoMediaMemoryOutput::ShowFrameAt(VideoOutputPlayback&, double from, double to)
{
    double first = -1.0, last = -1.0;
    VideoClipImage* frame = m_Pool.FindFrameForTime(from + 0.01 * FrameDuration(), first, last);
    if (frame != nullptr && to > frame->PresentationTime())
        m_Pool.ReleaseFramesUpTo(*frame, false);
}

void VideoMediaMemoryOutput::FlushJob(void* data)
{
    static_cast<VideoMediaMemoryOutput*>(data)->m_Pool.ResetFlags();
}

void VideoMediaMemoryOutput::ScheduleFlush(JobFence& fence, JobBatchDispatcher& batch, const JobFence& after)
{
    batch.ScheduleJobDepends(fence, &FlushJob, this, after);
}

void VideoMediaMemoryOutput::ScheduleDecode(JobFence& fence, VideoClipMedia& media, bool loop, std::atomic<int32_t>* generation,
                                            JobBatchDispatcher& batch, const JobFence& after, float speed)
{
    const int32_t count = std::max(GetDecodableFrameCount(), 1);
    DecodeRecord* record = new DecodeRecord{this, &media, speed != 0.0f && loop && WrapsByItself(), generation->load(), generation, {count}, m_AudioSinks, {}};
    m_Pool.m_JobsInFlight += count;
    JobFence previous = after;
    for (int32_t i = 0; i < count; ++i)
    {
        JobFence next;
        batch.ScheduleJobDepends(next, &DecodeJob, record, previous);
        previous = next;
    }
    fence = previous;
}

void VideoMediaMemoryOutput::DecodeJob(void* data)
{
    DecodeRecord& record = *static_cast<DecodeRecord*>(data);
    VideoMediaMemoryOutput& output = *record.output;
    output.DecodeOne(record);
    output.m_Pool.m_JobsInFlight -= 1;
    if (--record.references == 0)
        delete &record;
}

bool VideoMediaMemoryOutput::DecodeOne(DecodeRecord& record)
{
    VideoFramePool& pool = m_Pool;
    // A finished clip that already wrapped decodes nothing more.
    if (record.generationPointer->load() != record.generation || pool.CountReadyFrames() >= pool.GetFrameCount() ||
        (!record.loop && pool.GetLoopTimeOffset() > 0.0f))
        return false;
    VideoClipImage* frame = pool.AcquireFreeFrame();
    if (frame == nullptr)
        return false;
    const uint64_t start = GetClock().GetNanoseconds();
    int64_t index = 0;
    double time = 0.0;
    VideoClipMedia& media = *record.media;
    bool decoded;
    if (m_Planar)
    {
        ImageReference none;
        decoded = media.DecodeFramePlanes(frame->m_Image, frame->m_ChromaU != nullptr ? *frame->m_ChromaU : none,
                                          frame->m_ChromaV != nullptr ? *frame->m_ChromaV : none, index, time);
    }
    else
        decoded = media.DecodeFrame(frame->m_Image, index, time);
    if (!decoded)
    {
        pool.ReturnFrame(*frame);
        return false;
    }
    // The decoder gives the picture's top row first; the textures the frame is uploaded into
    // hold their bottom row first, as every texture of the engine does.
    frame->m_Image.FlipVertically();
    if (frame->m_ChromaU != nullptr)
        frame->m_ChromaU->FlipVertically();
    if (frame->m_ChromaV != nullptr)
        frame->m_ChromaV->FlipVertically();
    if (record.generationPointer->load() == record.generation)
        QueueAudio(media, record.sinks, record.scratch);
    pool.MarkFrameReady(*frame, index, time);
    media.m_AverageDecodeTime.AddSample(float(double(GetClock().GetNanoseconds() - start) * 1e-9));
    if (record.loop && index >= int64_t(media.GetFrameCount()) - 1)
    {
        media.Rewind();
        pool.AddLoopTimeOffset(float(media.GetDuration()));
    }
    return true;
}
