#include <vorbis/vorbisfile.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include "platform/linux/fmod/FMODStandIn.h"

namespace fmodstandin
{
namespace
{
// libvorbisfile reads the file through the kit's file callbacks; it asks where it is, so the
// position is kept here.
struct OggCodec
{
    FMOD_CODEC_STATE* state = nullptr;
    uint32_t position = 0;
    OggVorbis_File file{};
    bool open = false;
    int channels = 0;
    FMOD_CODEC_WAVEFORMAT format{};
};

size_t OggRead(void* buffer, size_t size, size_t count, void* source)
{
    OggCodec& codec = *static_cast<OggCodec*>(source);
    const uint64_t wanted = uint64_t(size) * uint64_t(count);
    if (size == 0 || wanted == 0 || codec.position >= codec.state->filesize)
        return 0;
    const unsigned int bytes = unsigned(std::min<uint64_t>(wanted, codec.state->filesize - codec.position));
    unsigned int got = 0;
    if (codec.state->fileseek(codec.state, codec.position) != FMOD_OK)
        return 0;
    codec.state->fileread(codec.state, buffer, bytes, &got);
    codec.position += got;
    return got / size;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    OggCodec& codec = *static_cast<OggCodec*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(codec.position) : int64_t(codec.state->filesize);
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(codec.state->filesize))
        return -1;
    codec.position = uint32_t(target);
    return 0;
}

long OggTell(void* source)
{
    return long(static_cast<OggCodec*>(source)->position);
}

FMOD_RESULT OggOpen(FMOD_CODEC_STATE* state, FMOD_MODE, FMOD_CREATESOUNDEXINFO*)
{
    char magic[4];
    unsigned int got = 0;
    if (state->filesize < 4 || state->fileseek(state, 0) != FMOD_OK || state->fileread(state, magic, 4, &got) != FMOD_OK || got != 4 ||
        std::memcmp(magic, "OggS", 4) != 0)
        return FMOD_ERR_FORMAT;
    auto codec = std::make_unique<OggCodec>();
    codec->state = state;
    const ov_callbacks callbacks = {&OggRead, &OggSeek, nullptr, &OggTell};
    if (ov_open_callbacks(codec.get(), &codec->file, nullptr, 0, callbacks) != 0)
        return FMOD_ERR_FORMAT;
    codec->open = true;
    const vorbis_info* info = ov_info(&codec->file, -1);
    const ogg_int64_t frames = ov_pcm_total(&codec->file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate <= 0 || frames < 0 || frames > ogg_int64_t(UINT32_MAX / 16))
    {
        ov_clear(&codec->file);
        return FMOD_ERR_FORMAT;
    }
    codec->channels = info->channels;
    FMOD_CODEC_WAVEFORMAT& format = codec->format;
    format.format = FMOD_SOUND_FORMAT_PCM16;
    format.channels = info->channels;
    format.frequency = int32_t(info->rate);
    format.lengthpcm = uint32_t(frames);
    format.lengthbytes = uint32_t(frames) * uint32_t(info->channels) * 2;
    format.blockalign = 2 * info->channels;
    state->numsubsounds = 0;
    state->waveformat = &codec->format;
    state->plugindata = codec.release();
    return FMOD_OK;
}

FMOD_RESULT OggClose(FMOD_CODEC_STATE* state)
{
    auto* codec = static_cast<OggCodec*>(state->plugindata);
    if (codec != nullptr && codec->open)
        ov_clear(&codec->file);
    delete codec;
    state->plugindata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT OggReadSamples(FMOD_CODEC_STATE* state, void* buffer, unsigned int bytes, unsigned int* got)
{
    OggCodec& codec = *static_cast<OggCodec*>(state->plugindata);
    *got = 0;
    const unsigned int frameBytes = unsigned(codec.channels) * 2;
    const unsigned int wanted = bytes / frameBytes * frameBytes;
    char* out = static_cast<char*>(buffer);
    while (*got < wanted)
    {
        int section = 0;
        const long done = ov_read(&codec.file, out + *got, int(wanted - *got), 0, 2, 1, &section);
        if (done == OV_HOLE)
            continue;
        if (done < 0)
            return FMOD_ERR_FILE_BAD;
        if (done == 0)
            return FMOD_ERR_FILE_EOF;
        *got += unsigned(done);
    }
    return FMOD_OK;
}

FMOD_RESULT OggSetPosition(FMOD_CODEC_STATE* state, int, unsigned int position, FMOD_TIMEUNIT unit)
{
    OggCodec& codec = *static_cast<OggCodec*>(state->plugindata);
    if (unit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (position > codec.format.lengthpcm)
        return FMOD_ERR_INVALID_POSITION;
    return ov_pcm_seek(&codec.file, ogg_int64_t(position)) == 0 ? FMOD_OK : FMOD_ERR_FILE_COULDNOTSEEK;
}
} // namespace

const FMOD_CODEC_DESCRIPTION& GetOggVorbisCodec()
{
    static const FMOD_CODEC_DESCRIPTION s_Codec = {.name = "FMOD Ogg Vorbis Codec", .version = 0x10000, .soundtype = FMOD_SOUND_TYPE_OGGVORBIS,
                                                   .timeunits = FMOD_TIMEUNIT_PCM, .open = &OggOpen, .close = &OggClose, .read = &OggReadSamples,
                                                   .setposition = &OggSetPosition};
    return s_Codec;
}
} // namespace fmodstandin
