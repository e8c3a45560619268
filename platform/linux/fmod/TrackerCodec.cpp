#include <libopenmpt/libopenmpt.h>
#include <cstring>
#include <memory>
#include <vector>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
// Modules are rendered at one rate the mixer resamples from, once through (no repeat).
constexpr int32_t kTrackerRate = 44100;
// A module file is read whole; one larger than this is not a module the kit would open.
constexpr uint32_t kTrackerMaxBytes = 64u << 20;

struct TrackerCodec
{
    openmpt_module* module = nullptr;
    FMOD_CODEC_WAVEFORMAT format{};
};

const char* TypeName(FMOD_SOUND_TYPE type)
{
    switch (type)
    {
    case FMOD_SOUND_TYPE_IT: return "it";
    case FMOD_SOUND_TYPE_MOD: return "mod";
    case FMOD_SOUND_TYPE_S3M: return "s3m";
    case FMOD_SOUND_TYPE_XM: return "xm";
    default: return "";
    }
}

// libopenmpt's own messages stay out of the program's output.
void QuietLog(const char*, void*) {}

FMOD_RESULT TrackerOpen(FMOD_CODEC_STATE* state, FMOD_SOUND_TYPE type)
{
    if (state->filesize == 0 || state->filesize > kTrackerMaxBytes)
        return FMOD_ERR_FORMAT;
    std::vector<uint8_t> bytes(state->filesize);
    unsigned int got = 0;
    if (state->fileseek(state, 0) != FMOD_OK || state->fileread(state, bytes.data(), unsigned(bytes.size()), &got) != FMOD_OK || got != bytes.size())
        return FMOD_ERR_FORMAT;
    int error = 0;
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), &QuietLog, nullptr, nullptr, nullptr, &error, nullptr, nullptr);
    if (module == nullptr)
        return FMOD_ERR_FORMAT;
    const char* found = openmpt_module_get_metadata(module, "type");
    const bool ours = found != nullptr && std::strcmp(found, TypeName(type)) == 0;
    openmpt_free_string(found);
    const double seconds = openmpt_module_get_duration_seconds(module);
    if (!ours || !(seconds > 0.0) || seconds * kTrackerRate > double(UINT32_MAX / 8))
    {
        openmpt_module_destroy(module);
        return FMOD_ERR_FORMAT;
    }
    auto codec = std::make_unique<TrackerCodec>();
    codec->module = module;
    FMOD_CODEC_WAVEFORMAT& format = codec->format;
    format.format = FMOD_SOUND_FORMAT_PCM16;
    format.channels = 2;
    format.frequency = kTrackerRate;
    format.lengthpcm = uint32_t(seconds * kTrackerRate);
    format.lengthbytes = format.lengthpcm * 4;
    format.blockalign = 4;
    state->numsubsounds = 0;
    state->waveformat = &codec->format;
    state->plugindata = codec.release();
    return FMOD_OK;
}

template<FMOD_SOUND_TYPE Type>
FMOD_RESULT TrackerOpenOf(FMOD_CODEC_STATE* state, FMOD_MODE, FMOD_CREATESOUNDEXINFO*)
{
    return TrackerOpen(state, Type);
}

FMOD_RESULT TrackerClose(FMOD_CODEC_STATE* state)
{
    auto* codec = static_cast<TrackerCodec*>(state->plugindata);
    if (codec != nullptr)
        openmpt_module_destroy(codec->module);
    delete codec;
    state->plugindata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT TrackerRead(FMOD_CODEC_STATE* state, void* buffer, unsigned int bytes, unsigned int* got)
{
    TrackerCodec& codec = *static_cast<TrackerCodec*>(state->plugindata);
    const size_t frames = bytes / 4;
    const size_t done = openmpt_module_read_interleaved_stereo(codec.module, kTrackerRate, frames, static_cast<int16_t*>(buffer));
    *got = unsigned(done * 4);
    return done < frames ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT TrackerSetPosition(FMOD_CODEC_STATE* state, int, unsigned int position, FMOD_TIMEUNIT unit)
{
    TrackerCodec& codec = *static_cast<TrackerCodec*>(state->plugindata);
    if (unit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (position > codec.format.lengthpcm)
        return FMOD_ERR_INVALID_POSITION;
    openmpt_module_set_position_seconds(codec.module, double(position) / kTrackerRate);
    return FMOD_OK;
}

template<FMOD_SOUND_TYPE Type>
const FMOD_CODEC_DESCRIPTION kTrackerCodec = {.name = "FMOD Tracker Codec", .version = 0x10000, .soundtype = Type, .timeunits = FMOD_TIMEUNIT_PCM, .open = &TrackerOpenOf<Type>, .close = &TrackerClose, .read = &TrackerRead, .setposition = &TrackerSetPosition};
} // namespace

const FMOD_CODEC_DESCRIPTION& GetTrackerCodec(FMOD_SOUND_TYPE type)
{
    switch (type)
    {
    case FMOD_SOUND_TYPE_IT: return kTrackerCodec<FMOD_SOUND_TYPE_IT>;
    case FMOD_SOUND_TYPE_S3M: return kTrackerCodec<FMOD_SOUND_TYPE_S3M>;
    case FMOD_SOUND_TYPE_XM: return kTrackerCodec<FMOD_SOUND_TYPE_XM>;
    default: return kTrackerCodec<FMOD_SOUND_TYPE_MOD>;
    }
}
} // namespace fmodstandin
