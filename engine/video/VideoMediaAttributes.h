// What a video media tells of itself (frame size, rate, count, alpha layout, audio tracks), and
// the container kind a path or URL is played with.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/string/CoreString.h"

enum VideoContainerKind : int32_t
{
    kVideoContainerPlatform = 0,
    kVideoContainerPlatformOther = 1,
    kVideoContainerOgg = 3,
    kVideoContainerWebM = 4,
    kVideoContainerUndecided = 6
};

// By the extension (a URL query ignored); an unknown one: 6 for local paths and file URLs, 0 for
// other URLs.
int32_t GetContainerKind(const char* path);

enum VideoAlphaLayout : int32_t
{
    kVideoAlphaNone = 0,
    kVideoAlphaNative = 1,
    kVideoAlphaConvertOnGpu = 2,
    kVideoAlphaSplit = 3
};

struct AudioTrackAttributes
{
    uint16_t channelCount = 0;
    uint32_t sampleRate = 0;
    core::string language;
};

class MediaAttributes
{
public:
    virtual ~MediaAttributes() = default;
    virtual void CopyFrom(const MediaAttributes& other) = 0;
    // A record of the same class under the label (free it with REDER_DELETE and that label).
    virtual MediaAttributes* Clone(MemLabelId label) const = 0;
    virtual int32_t GetPixelFormat() const = 0;

    virtual int32_t GetCode0() const = 0;
    virtual void SetCode0(int32_t value) = 0;
    virtual void GetDimensions(int32_t& width, int32_t& height) const = 0;
    // Also makes the display rectangle (0, 0, width, height).
    virtual void SetDimensions(int32_t width, int32_t height) = 0;
    virtual void GetDisplayRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const = 0;
    virtual void SetDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void GetPixelAspectRatio(uint32_t& numerator, uint32_t& denominator) const = 0;
    virtual void SetPixelAspectRatio(uint32_t numerator, uint32_t denominator) = 0;
    virtual float GetFrameRate() const = 0;
    virtual void SetFrameRate(float rate) = 0;
    virtual int32_t GetCode1() const = 0;
    virtual void SetCode1(int32_t value) = 0;
    virtual uint64_t GetFrameCount() const = 0;
    virtual void SetFrameCount(uint64_t count) = 0;
    virtual int32_t GetAlphaLayout() const = 0;
    virtual void SetAlphaLayout(int32_t layout) = 0;
    virtual int32_t GetSplitAlpha() const = 0;
    virtual void SetSplitAlpha(int32_t value) = 0;
    virtual int32_t GetCode2() const = 0;
    virtual void SetCode2(int32_t value) = 0;
    virtual int32_t GetCode3() const = 0;
    virtual void SetCode3(int32_t value) = 0;

    // Out-of-range tracks are ignored by the setters and answer 0 (or "") in the getters.
    virtual void SetAudioTrackCount(uint16_t count) = 0;
    virtual uint16_t GetAudioTrackCount() const = 0;
    virtual void SetChannelCount(uint16_t track, uint16_t channels) = 0;
    virtual uint16_t GetChannelCount(uint16_t track) const = 0;
    virtual void SetSampleRate(uint16_t track, uint32_t rate) = 0;
    virtual uint32_t GetSampleRate(uint16_t track) const = 0;
    virtual void SetLanguage(uint16_t track, const core::string& language) = 0;
    virtual core::string GetLanguage(uint16_t track) const = 0;
};

class SimpleMediaAttributes : public MediaAttributes
{
public:
    SimpleMediaAttributes() : m_AudioTracks(kMemVideo) {}

    void CopyFrom(const MediaAttributes& other) override;
    MediaAttributes* Clone(MemLabelId label) const override;
    int32_t GetPixelFormat() const override { return 6; }

    int32_t GetCode0() const override { return m_Code0; }
    void SetCode0(int32_t value) override { m_Code0 = value; }
    void GetDimensions(int32_t& width, int32_t& height) const override { width = m_Width, height = m_Height; }
    void SetDimensions(int32_t width, int32_t height) override;
    void GetDisplayRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const override;
    void SetDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void GetPixelAspectRatio(uint32_t& numerator, uint32_t& denominator) const override { numerator = m_AspectNum, denominator = m_AspectDen; }
    void SetPixelAspectRatio(uint32_t numerator, uint32_t denominator) override { m_AspectNum = numerator, m_AspectDen = denominator; }
    float GetFrameRate() const override { return float(m_FrameRate); }
    void SetFrameRate(float rate) override { m_FrameRate = rate; }
    int32_t GetCode1() const override { return m_Code1; }
    void SetCode1(int32_t value) override { m_Code1 = value; }
    uint64_t GetFrameCount() const override { return m_FrameCount; }
    void SetFrameCount(uint64_t count) override { m_FrameCount = count; }
    int32_t GetAlphaLayout() const override { return m_AlphaLayout; }
    void SetAlphaLayout(int32_t layout) override { m_AlphaLayout = layout; }
    int32_t GetSplitAlpha() const override { return m_SplitAlpha; }
    void SetSplitAlpha(int32_t value) override { m_SplitAlpha = value; }
    int32_t GetCode2() const override { return m_Code2; }
    void SetCode2(int32_t value) override { m_Code2 = value; }
    int32_t GetCode3() const override { return m_Code3; }
    void SetCode3(int32_t value) override { m_Code3 = value; }

    void SetAudioTrackCount(uint16_t count) override { m_AudioTracks.resize_initialized(count); }
    uint16_t GetAudioTrackCount() const override { return uint16_t(m_AudioTracks.size()); }
    void SetChannelCount(uint16_t track, uint16_t channels) override;
    uint16_t GetChannelCount(uint16_t track) const override;
    void SetSampleRate(uint16_t track, uint32_t rate) override;
    uint32_t GetSampleRate(uint16_t track) const override;
    void SetLanguage(uint16_t track, const core::string& language) override;
    core::string GetLanguage(uint16_t track) const override;

private:
    int32_t m_Code0 = 0;
    int32_t m_Width = 0, m_Height = 0;
    int32_t m_DisplayX = -1, m_DisplayY = -1, m_DisplayWidth = -1, m_DisplayHeight = -1;
    uint32_t m_AspectNum = 1, m_AspectDen = 1;
    double m_FrameRate = 0.0;
    int32_t m_Code1 = 0;
    uint64_t m_FrameCount = 0;
    int32_t m_AlphaLayout = kVideoAlphaNone;
    int32_t m_SplitAlpha = 1;
    int32_t m_Code2 = 1;
    int32_t m_Code3 = 2;
    dynamic_array<AudioTrackAttributes> m_AudioTracks;
};

// The frame arithmetic every media shares, over its attributes' frame rate.
double VideoDurationOf(uint64_t frameCount, double frameRate);
int64_t VideoTimeToFrame(double time, double frameRate);
double VideoFrameToTime(int64_t frame, double frameRate);
