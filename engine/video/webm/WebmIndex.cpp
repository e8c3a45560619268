#include "engine/video/webm/WebmIndex.h"

#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/webm_parser.h>
#include "engine/video/VideoDataProvider.h"

namespace
{
constexpr size_t kNoBlock = SIZE_MAX;

class ProviderReader final : public webm::Reader
{
public:
    explicit ProviderReader(VideoDataProvider& provider) : m_Provider(provider) {}

    webm::Status Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* read) override
    {
        *read = m_Provider.ReadNext(count, buffer);
        return Result(*read, count);
    }

    webm::Status Skip(std::uint64_t count, std::uint64_t* skipped) override
    {
        const uint64_t position = m_Provider.GetPosition();
        const uint64_t left = m_Provider.GetSize() - position;
        *skipped = count < left ? count : left;
        m_Provider.SetPosition(position + *skipped);
        return Result(*skipped, count);
    }

    std::uint64_t Position() const override { return m_Provider.GetPosition(); }

private:
    static webm::Status Result(uint64_t done, uint64_t asked)
    {
        if (done == asked)
            return webm::Status(webm::Status::kOkCompleted);
        return webm::Status(done == 0 ? webm::Status::kEndOfFile : webm::Status::kOkPartial);
    }

    VideoDataProvider& m_Provider;
};

class IndexBuilder final : public webm::Callback
{
public:
    explicit IndexBuilder(WebmIndex& index) : m_Index(index) {}

    bool m_SawHeader = false;
    bool m_SawSegment = false;

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override
    {
        // The alpha data is read back later by offset, like the frames.
        if (metadata.id == webm::Id::kBlockAdditional && m_GroupBlock != kNoBlock && m_Index.blocks[m_GroupBlock].additionSize == 0 &&
            metadata.size != webm::kUnknownElementSize)
        {
            m_Index.blocks[m_GroupBlock].additionOffset = metadata.position + metadata.header_size;
            m_Index.blocks[m_GroupBlock].additionSize = metadata.size;
        }
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnEbml(const webm::ElementMetadata&, const webm::Ebml& ebml) override
    {
        const std::string& type = ebml.doc_type.value();
        if (type != "webm" && type != "matroska")
            return webm::Status(webm::Status::kInvalidElementValue);
        m_SawHeader = true;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSegmentBegin(const webm::ElementMetadata&, webm::Action* action) override
    {
        if (!m_SawHeader)
            return webm::Status(webm::Status::kInvalidElementId);
        m_SawSegment = true;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override
    {
        m_Scale = info.timecode_scale.value() != 0 ? info.timecode_scale.value() : 1000000;
        const double duration = info.duration.value() * double(m_Scale);
        if (info.duration.is_present() && duration >= 0.0 && duration < 9.2e18)
            m_Index.durationNs = int64_t(duration);
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override
    {
        WebmTrack track;
        track.number = entry.track_number.value();
        track.type = int32_t(entry.track_type.value());
        track.codecId = entry.codec_id.value();
        track.codecPrivate = entry.codec_private.value();
        track.language = entry.language.value();
        track.defaultDuration = entry.default_duration.value();
        if (entry.video.is_present())
        {
            const webm::Video& video = entry.video.value();
            track.width = video.pixel_width.value();
            track.height = video.pixel_height.value();
            track.displayWidth = video.display_width.is_present() ? video.display_width.value() : track.width;
            track.displayHeight = video.display_height.is_present() ? video.display_height.value() : track.height;
            track.frameRate = video.frame_rate.value();
            track.hasAlpha = video.alpha_mode.value() == 1;
        }
        m_Index.tracks.push_back(std::move(track));
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster, webm::Action* action) override
    {
        m_ClusterTime = cluster.timecode.value();
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block, webm::Action* action) override
    {
        BeginBlock(block, block.is_key_frame);
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnBlockGroupBegin(const webm::ElementMetadata&, webm::Action* action) override
    {
        m_GroupBlock = kNoBlock;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block, webm::Action* action) override
    {
        BeginBlock(block, false);
        m_GroupBlock = m_Index.blocks.size() - 1;
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnBlockGroupEnd(const webm::ElementMetadata&, const webm::BlockGroup& group) override
    {
        if (m_GroupBlock != kNoBlock)
            m_Index.blocks[m_GroupBlock].keyframe = group.references.empty();
        m_GroupBlock = kNoBlock;
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader, std::uint64_t* remaining) override
    {
        if (m_FirstFrame)
        {
            m_Index.blocks.back().frameOffset = metadata.position;
            m_Index.blocks.back().frameSize = metadata.size;
            m_FirstFrame = false;
        }
        else if (IsAudioTrack(m_Index.blocks.back().track))
        {
            // Each further frame of a laced audio block is a packet of its own, at the block's time.
            WebmBlock laced = m_Index.blocks.back();
            laced.frameOffset = metadata.position;
            laced.frameSize = metadata.size;
            laced.additionOffset = laced.additionSize = 0;
            m_Index.blocks.push_back(laced);
        }
        return webm::Callback::OnFrame(metadata, reader, remaining);
    }

    webm::Status OnCuePoint(const webm::ElementMetadata&, const webm::CuePoint& cue) override
    {
        const double time = double(cue.time.value()) * double(m_Scale);
        if (time > 9.2e18)
            return webm::Status(webm::Status::kOkCompleted);
        for (const webm::Element<webm::CueTrackPositions>& position : cue.cue_track_positions)
            m_Index.cues.push_back({int64_t(time), position.value().track.value()});
        return webm::Status(webm::Status::kOkCompleted);
    }

private:
    bool IsAudioTrack(uint64_t number) const
    {
        for (const WebmTrack& track : m_Index.tracks)
            if (track.number == number)
                return track.type == kWebmTrackAudio;
        return false;
    }

    void BeginBlock(const webm::Block& block, bool keyframe)
    {
        WebmBlock entry;
        entry.track = block.track_number;
        // Unsigned, so a hostile timecode wraps instead of overflowing.
        entry.timeNs = int64_t((m_ClusterTime + uint64_t(int64_t(block.timecode))) * m_Scale);
        entry.keyframe = keyframe;
        m_Index.blocks.push_back(entry);
        m_FirstFrame = true;
    }

    WebmIndex& m_Index;
    uint64_t m_Scale = 1000000;
    uint64_t m_ClusterTime = 0;
    size_t m_GroupBlock = kNoBlock;
    bool m_FirstFrame = false;
};
}

WebmIndexResult WebmIndex::Build(VideoDataProvider& provider)
{
    provider.SetPosition(0);
    ProviderReader reader(provider);
    IndexBuilder builder(*this);
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&builder, &reader);
    if (!builder.m_SawHeader)
        return WebmIndexResult::kBadHeader;
    if (!builder.m_SawSegment)
        return WebmIndexResult::kNoSegment;
    return status.completed_ok() ? WebmIndexResult::kOk : WebmIndexResult::kBadSegment;
}
