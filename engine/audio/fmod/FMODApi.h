// The part of the sound kit (FMOD Ex) that the engine's audio calls, under the kit's own names. The
// host implements it: on Linux the stand-in of platform/linux/fmod, which mixes for real. Objects
// are made and released through the system; records passed to the kit keep the kit's layouts.
#pragma once
#include <cstddef>
#include <cstdint>

namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;
} // namespace FMOD

// The C-level names of the objects that callbacks receive.
typedef FMOD::System FMOD_SYSTEM;
typedef FMOD::Sound FMOD_SOUND;
typedef FMOD::Channel FMOD_CHANNEL;
typedef FMOD::DSP FMOD_DSP;

typedef int32_t FMOD_RESULT;
enum : FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 10,
    FMOD_ERR_DSP_CONNECTION = 14,
    FMOD_ERR_DSP_NOTFOUND = 16,
    FMOD_ERR_FILE_BAD = 19,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_HTTP_TIMEOUT = 30,
    FMOD_ERR_INITIALIZATION = 31,
    FMOD_ERR_INITIALIZED = 32,
    FMOD_ERR_INTERNAL = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_INVALID_POSITION = 38,
    FMOD_ERR_INVALID_SPEAKER = 39,
    FMOD_ERR_INVALID_SYNCPOINT = 40,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_MEMORY_CANTPOINT = 44,
    FMOD_ERR_NEEDS3D = 47,
    FMOD_ERR_NOTREADY = 54,
    FMOD_ERR_OUTPUT_DRIVERCALL = 57,
    FMOD_ERR_OUTPUT_ENUMERATION = 58,
    FMOD_ERR_OUTPUT_FORMAT = 59,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_PLUGIN = 64,
    FMOD_ERR_PLUGIN_MISSING = 66,
    FMOD_ERR_SUBSOUNDS = 75,
    FMOD_ERR_TOOMANYCHANNELS = 77,
    FMOD_ERR_UNINITIALIZED = 79,
    FMOD_ERR_UNSUPPORTED = 80,
    FMOD_ERR_VERSION = 82,
    FMOD_RESULT_COUNT = 96,
};

// The kit's published text of a result: codes 0 to 95; any other value gives "Unknown error.".
const char* FMOD_ErrorString(FMOD_RESULT result);

typedef uint32_t FMOD_MODE;
enum : FMOD_MODE
{
    FMOD_DEFAULT = 0x0,
    FMOD_LOOP_OFF = 0x1,
    FMOD_LOOP_NORMAL = 0x2,
    FMOD_LOOP_BIDI = 0x4,
    FMOD_2D = 0x8,
    FMOD_3D = 0x10,
    FMOD_HARDWARE = 0x20,
    FMOD_SOFTWARE = 0x40,
    FMOD_CREATESTREAM = 0x80,
    FMOD_CREATESAMPLE = 0x100,
    FMOD_CREATECOMPRESSEDSAMPLE = 0x200,
    FMOD_OPENUSER = 0x400,
    FMOD_OPENMEMORY = 0x800,
    FMOD_OPENRAW = 0x1000,
    FMOD_OPENONLY = 0x2000,
    FMOD_ACCURATETIME = 0x4000,
    FMOD_MPEGSEARCH = 0x8000,
    FMOD_NONBLOCKING = 0x10000,
    FMOD_UNIQUE = 0x20000,
    FMOD_IGNORETAGS = 0x2000000,
    FMOD_OPENMEMORY_POINT = 0x10000000,
};

typedef uint32_t FMOD_TIMEUNIT;
enum : FMOD_TIMEUNIT
{
    FMOD_TIMEUNIT_MS = 0x1,
    FMOD_TIMEUNIT_PCM = 0x2,
    FMOD_TIMEUNIT_PCMBYTES = 0x4,
    FMOD_TIMEUNIT_RAWBYTES = 0x8,
};

typedef int32_t FMOD_SOUND_FORMAT;
enum : FMOD_SOUND_FORMAT
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
    FMOD_SOUND_FORMAT_IMAADPCM = 7,
};

// Sound types: codecs register under one, and a creation record may suggest one to try first.
typedef int32_t FMOD_SOUND_TYPE;
enum : FMOD_SOUND_TYPE
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_FSB = 8,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_USER = 19,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

typedef int32_t FMOD_OUTPUTTYPE;
enum : FMOD_OUTPUTTYPE
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_UNKNOWN = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
    FMOD_OUTPUTTYPE_WAVWRITER = 3,
    FMOD_OUTPUTTYPE_ALSA = 11,
    // The stand-in's capture buffer: mixes are kept for whoever reads them (headless default).
    FMOD_OUTPUTTYPE_MEMORY = 40,
};

typedef int32_t FMOD_SPEAKERMODE;
enum : FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
    FMOD_SPEAKERMODE_MAX = 8,
};

typedef int32_t FMOD_DSP_RESAMPLER;
enum : FMOD_DSP_RESAMPLER
{
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

typedef int32_t FMOD_CHANNELINDEX;
enum : FMOD_CHANNELINDEX
{
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2,
};

typedef int32_t FMOD_DELAYTYPE;
enum : FMOD_DELAYTYPE
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
    FMOD_DELAYTYPE_MAX = 4,
};

typedef int32_t FMOD_CHANNEL_CALLBACKTYPE;
enum : FMOD_CHANNEL_CALLBACKTYPE
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
    FMOD_CHANNEL_CALLBACKTYPE_VIRTUALVOICE = 1,
    FMOD_CHANNEL_CALLBACKTYPE_SYNCPOINT = 2,
};

typedef int32_t FMOD_OPENSTATE;
enum : FMOD_OPENSTATE
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
};

typedef int32_t FMOD_SYSTEM_CALLBACKTYPE;
enum : FMOD_SYSTEM_CALLBACKTYPE
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
    FMOD_SYSTEM_CALLBACKTYPE_THREADCREATED = 7,
};

typedef int32_t FMOD_DSP_TYPE;
enum : FMOD_DSP_TYPE
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_MIXER = 1,
    FMOD_DSP_TYPE_SFXREVERB = 17,
};

typedef uint32_t FMOD_MEMORY_TYPE;
enum : FMOD_MEMORY_TYPE
{
    FMOD_MEMORY_NORMAL = 0x0,
    FMOD_MEMORY_STREAM_FILE = 0x1,
    FMOD_MEMORY_STREAM_DECODE = 0x2,
    FMOD_MEMORY_SAMPLEDATA = 0x4,
    FMOD_MEMORY_DSP_OUTPUTBUFFER = 0x8,
    FMOD_MEMORY_ALL = 0xFFFFFFFF,
};

typedef uint32_t FMOD_INITFLAGS;
typedef uint32_t FMOD_CAPS;

struct FMOD_VECTOR
{
    float x, y, z;
};

struct FMOD_GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

struct FMOD_REVERB_CHANNELPROPERTIES
{
    int32_t Direct;
    int32_t Room;
    uint32_t Flags;
    FMOD::DSP* ConnectionPoint;
};

struct FMOD_REVERB_PROPERTIES
{
    int32_t Instance;
    int32_t Environment;
    float EnvDiffusion;
    int32_t Room, RoomHF, RoomLF;
    float DecayTime, DecayHFRatio, DecayLFRatio;
    int32_t Reflections;
    float ReflectionsDelay;
    int32_t Reverb;
    float ReverbDelay, ModulationTime, ModulationDepth, HFReference, LFReference, Diffusion, Density;
    uint32_t Flags;
};

typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1, void* commanddata2);
typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* commanddata1, void* commanddata2);
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);
typedef FMOD_RESULT (*FMOD_SOUND_NONBLOCKCALLBACK)(FMOD_SOUND* sound, FMOD_RESULT result);
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND* sound, void* data, unsigned int datalen);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD_SOUND* sound, int subsound, unsigned int position, FMOD_TIMEUNIT postype);
typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourcestr);

// The creation record of createSound (216 bytes).
struct FMOD_CREATESOUNDEXINFO
{
    int32_t cbsize;
    uint32_t length;                  // bytes of a memory or raw sound; PCM frames of a user sound
    uint32_t fileoffset;
    int32_t numchannels;
    int32_t defaultfrequency;
    FMOD_SOUND_FORMAT format;
    uint32_t decodebuffersize;        // sample frames a stream decodes at a time
    int32_t initialsubsound;
    int32_t numsubsounds;
    int32_t* inclusionlist;
    int32_t inclusionlistnum;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    FMOD_SOUND_NONBLOCKCALLBACK nonblockcallback;
    const char* dlsname;
    const char* encryptionkey;
    int32_t maxpolyphony;
    void* userdata;
    FMOD_SOUND_TYPE suggestedsoundtype;
    FMOD_FILE_OPENCALLBACK useropen;
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
    void* userasyncread;
    void* userasynccancel;
    int32_t speakermap;
    FMOD::ChannelGroup* initialsoundgroup;
    uint32_t initialseekposition;
    FMOD_TIMEUNIT initialseekpostype;
    int32_t ignoresetfilesystem;
    int32_t cddaforceaspi;
    uint32_t audioqueuepolicy;
    uint32_t minmidigranularity;
    int32_t nonblockthreadid;
};
static_assert(sizeof(FMOD_CREATESOUNDEXINFO) == 216);
static_assert(offsetof(FMOD_CREATESOUNDEXINFO, userdata) == 104);
static_assert(offsetof(FMOD_CREATESOUNDEXINFO, suggestedsoundtype) == 112);

// The advanced settings (128 bytes); the stand-in keeps them and uses none.
struct FMOD_ADVANCEDSETTINGS
{
    int32_t cbsize;
    int32_t maxMPEGcodecs, maxADPCMcodecs, maxXMAcodecs, maxCELTcodecs, maxVORBIScodecs, maxAT9Codecs, maxPCMcodecs;
    int32_t ASIONumChannels;
    char** ASIOChannelList;
    int32_t* ASIOSpeakerList;
    int32_t max3DReverbDSPs;
    float HRTFMinAngle, HRTFMaxAngle, HRTFFreq, vol0virtualvol;
    int32_t eventqueuesize;
    uint32_t defaultDecodeBufferSize;
    char* debugLogFilename;
    uint16_t profileport;
    uint32_t geometryMaxFadeTime;
    uint32_t maxSpectrumWaveDataBuffers;
    uint32_t musicSystemCacheDelay;
    float distanceFilterCenterFreq;
    uint32_t stackSizeStream;
    uint32_t stackSizeNonBlocking;
    uint32_t stackSizeMixer;
};
static_assert(sizeof(FMOD_ADVANCEDSETTINGS) == 128);
static_assert(offsetof(FMOD_ADVANCEDSETTINGS, stackSizeStream) == 116);
static_assert(offsetof(FMOD_ADVANCEDSETTINGS, stackSizeMixer) == 124);

// Custom DSP units.
struct FMOD_DSP_STATE
{
    FMOD_DSP* instance;
    void* plugindata;
    uint16_t speakermask;
};
typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels);
typedef FMOD_RESULT (*FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* state, unsigned int pos);
typedef FMOD_RESULT (*FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* state, int index, float value);
typedef FMOD_RESULT (*FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* state, int index, float* value, char* valuestr);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};
static_assert(sizeof(FMOD_DSP_PARAMETERDESC) == 56);

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    uint32_t version;
    int32_t channels;   // 0: the unit works in the mixer's channel count
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int32_t numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* config;
    int32_t configwidth;
    int32_t configheight;
    void* userdata;
};
static_assert(sizeof(FMOD_DSP_DESCRIPTION) == 136);

// Codecs: the host reads a file or memory block through the state's file functions, the codec
// reports its subsounds' formats and delivers samples in them.
struct FMOD_CODEC_STATE;
struct FMOD_CODEC_WAVEFORMAT
{
    char name[256];
    FMOD_SOUND_FORMAT format;
    int32_t channels;
    int32_t frequency;
    uint32_t lengthbytes;
    uint32_t lengthpcm;
    int32_t blockalign;
    int32_t loopstart;
    int32_t loopend;
    FMOD_MODE mode;
    uint32_t channelmask;
};
typedef FMOD_RESULT (*FMOD_CODEC_OPENCALLBACK)(FMOD_CODEC_STATE* state, FMOD_MODE usermode, FMOD_CREATESOUNDEXINFO* userexinfo);
typedef FMOD_RESULT (*FMOD_CODEC_CLOSECALLBACK)(FMOD_CODEC_STATE* state);
// Delivers up to sizebytes of samples in the current subsound's format.
typedef FMOD_RESULT (*FMOD_CODEC_READCALLBACK)(FMOD_CODEC_STATE* state, void* buffer, unsigned int sizebytes, unsigned int* bytesread);
typedef FMOD_RESULT (*FMOD_CODEC_SETPOSITIONCALLBACK)(FMOD_CODEC_STATE* state, int subsound, unsigned int position, FMOD_TIMEUNIT postype);
typedef FMOD_RESULT (*FMOD_CODEC_FILE_READCALLBACK)(FMOD_CODEC_STATE* state, void* buffer, unsigned int sizebytes, unsigned int* bytesread);
typedef FMOD_RESULT (*FMOD_CODEC_FILE_SEEKCALLBACK)(FMOD_CODEC_STATE* state, unsigned int position);
typedef FMOD_RESULT (*FMOD_CODEC_SYNCPOINTCALLBACK)(FMOD_CODEC_STATE* state, int subsound, unsigned int index, unsigned int* offsetpcm, char* name, int namelen);

struct FMOD_CODEC_STATE
{
    int32_t numsubsounds;
    FMOD_CODEC_WAVEFORMAT* waveformat;   // numsubsounds entries (one when there are none)
    void* plugindata;
    void* filehandle;
    uint32_t filesize;
    FMOD_CODEC_FILE_READCALLBACK fileread;
    FMOD_CODEC_FILE_SEEKCALLBACK fileseek;
    // Sync points of a subsound, asked once after open; null: none.
    uint32_t (*getnumsyncpoints)(FMOD_CODEC_STATE* state, int subsound);
    FMOD_CODEC_SYNCPOINTCALLBACK getsyncpoint;
};

// After the kit made the sound of a subsound (sync points go to it here); may be null.
typedef FMOD_RESULT (*FMOD_CODEC_SOUNDCREATECALLBACK)(FMOD_CODEC_STATE* state, int subsound, FMOD::Sound* sound);
typedef FMOD_RESULT (*FMOD_CODEC_GETLENGTHCALLBACK)(FMOD_CODEC_STATE* state, unsigned int* length, FMOD_TIMEUNIT lengthtype);
typedef FMOD_RESULT (*FMOD_CODEC_GETPOSITIONCALLBACK)(FMOD_CODEC_STATE* state, unsigned int* position, FMOD_TIMEUNIT postype);
typedef FMOD_RESULT (*FMOD_CODEC_GETWAVEFORMATCALLBACK)(FMOD_CODEC_STATE* state, int index, FMOD_CODEC_WAVEFORMAT* waveformat);
// Clears what the codec decoded ahead, before the kit repositions a stream.
typedef FMOD_RESULT (*FMOD_CODEC_RESETCALLBACK)(FMOD_CODEC_STATE* state);
typedef FMOD_RESULT (*FMOD_CODEC_CANPOINTCALLBACK)(FMOD_CODEC_STATE* state);

// The kit's memory report of one object: each part adds its bytes.
struct FMOD_CODEC_MEMORYTRACKER
{
    uint64_t bytes;
    uint32_t entries;
};
typedef FMOD_RESULT (*FMOD_CODEC_GETMEMORYUSEDCALLBACK)(FMOD_CODEC_STATE* state, FMOD_CODEC_MEMORYTRACKER* tracker);
typedef FMOD_RESULT (*FMOD_CODEC_GETBANKTAGCALLBACK)(FMOD_CODEC_STATE* state, uint8_t tag[8]);
typedef FMOD_RESULT (*FMOD_CODEC_FINDSAMPLECHUNKCALLBACK)(FMOD_CODEC_STATE* state, int subsound, const uint8_t** data, uint32_t* size);

struct FMOD_CODEC_DESCRIPTION
{
    const char* name;
    uint32_t version;
    FMOD_SOUND_TYPE soundtype;
    FMOD_TIMEUNIT timeunits;
    FMOD_CODEC_OPENCALLBACK open;
    FMOD_CODEC_CLOSECALLBACK close;
    FMOD_CODEC_READCALLBACK read;
    // The slots below may be left null.
    FMOD_CODEC_GETLENGTHCALLBACK getlength = nullptr;
    FMOD_CODEC_SETPOSITIONCALLBACK setposition = nullptr;
    FMOD_CODEC_GETPOSITIONCALLBACK getposition = nullptr;
    FMOD_CODEC_SOUNDCREATECALLBACK soundcreated = nullptr;
    FMOD_CODEC_GETWAVEFORMATCALLBACK getwaveformat = nullptr;
    FMOD_CODEC_RESETCALLBACK reset = nullptr;
    FMOD_CODEC_CANPOINTCALLBACK canpoint = nullptr;
    FMOD_CODEC_GETMEMORYUSEDCALLBACK getmemoryused = nullptr;
    FMOD_CODEC_GETBANKTAGCALLBACK getbanktag = nullptr;
    FMOD_CODEC_FINDSAMPLECHUNKCALLBACK findsamplechunk = nullptr;
};

// Output plug-ins: the kit asks the driver count and names, then initialises the output.
struct FMOD_OUTPUT_STATE
{
    void* plugindata;
};
typedef FMOD_RESULT (*FMOD_OUTPUT_GETNUMDRIVERSCALLBACK)(FMOD_OUTPUT_STATE* state, int* numdrivers);
typedef FMOD_RESULT (*FMOD_OUTPUT_GETDRIVERNAMECALLBACK)(FMOD_OUTPUT_STATE* state, int id, char* name, int namelen);
typedef FMOD_RESULT (*FMOD_OUTPUT_INITCALLBACK)(FMOD_OUTPUT_STATE* state, int selecteddriver, FMOD_INITFLAGS flags, int* outputrate, int outputchannels,
                                               FMOD_SOUND_FORMAT* outputformat, int dspbufferlength, int dspnumbuffers, void* extradriverdata);
typedef FMOD_RESULT (*FMOD_OUTPUT_CLOSECALLBACK)(FMOD_OUTPUT_STATE* state);
struct FMOD_OUTPUT_DESCRIPTION
{
    const char* name;
    uint32_t version;
    int32_t polling;
    FMOD_OUTPUT_GETNUMDRIVERSCALLBACK getnumdrivers;
    FMOD_OUTPUT_GETDRIVERNAMECALLBACK getdrivername;
    void* getdrivercaps;
    FMOD_OUTPUT_INITCALLBACK init;
    FMOD_OUTPUT_CLOSECALLBACK close;
    void* update;
    void* gethandle;
    void* getposition;
    void* lock;
    void* unlock;
};

namespace FMOD
{
class System
{
public:
    virtual FMOD_RESULT release() = 0;
    virtual FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output) = 0;
    virtual FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output) = 0;
    virtual FMOD_RESULT getNumDrivers(int* numdrivers) = 0;
    virtual FMOD_RESULT getDriverInfo(int id, char* name, int namelen, FMOD_GUID* guid) = 0;
    virtual FMOD_RESULT getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate, FMOD_SPEAKERMODE* controlpanelspeakermode) = 0;
    virtual FMOD_RESULT setDriver(int driver) = 0;
    virtual FMOD_RESULT getDriver(int* driver) = 0;
    virtual FMOD_RESULT setSoftwareChannels(int numsoftwarechannels) = 0;
    virtual FMOD_RESULT getSoftwareChannels(int* numsoftwarechannels) = 0;
    virtual FMOD_RESULT setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT format, int numoutputchannels, int maxinputchannels, FMOD_DSP_RESAMPLER resamplemethod) = 0;
    virtual FMOD_RESULT getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels, int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits) = 0;
    virtual FMOD_RESULT setDSPBufferSize(unsigned int bufferlength, int numbuffers) = 0;
    virtual FMOD_RESULT getDSPBufferSize(unsigned int* bufferlength, int* numbuffers) = 0;
    virtual FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK useropen, FMOD_FILE_CLOSECALLBACK userclose, FMOD_FILE_READCALLBACK userread, FMOD_FILE_SEEKCALLBACK userseek,
                                      void* userasyncread, void* userasynccancel, int blockalign) = 0;
    virtual FMOD_RESULT setAdvancedSettings(FMOD_ADVANCEDSETTINGS* settings) = 0;
    virtual FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE speakermode) = 0;
    virtual FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* speakermode) = 0;
    virtual FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK callback) = 0;
    virtual FMOD_RESULT registerCodec(FMOD_CODEC_DESCRIPTION* description, unsigned int* handle, unsigned int priority) = 0;
    virtual FMOD_RESULT registerOutput(FMOD_OUTPUT_DESCRIPTION* description, unsigned int* handle) = 0;
    // An instance of a registered output plug-in that records the mix beside the selected output.
    virtual FMOD_RESULT createOutputRecorder(unsigned int handle, void** recorder, int* channels) = 0;
    virtual FMOD_RESULT releaseOutputRecorder(void* recorder) = 0;
    virtual FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata) = 0;
    virtual FMOD_RESULT close() = 0;
    virtual FMOD_RESULT update() = 0;
    virtual FMOD_RESULT set3DSettings(float dopplerscale, float distancefactor, float rolloffscale) = 0;
    virtual FMOD_RESULT set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback) = 0;
    virtual FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward, const FMOD_VECTOR* up) = 0;
    virtual FMOD_RESULT setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype) = 0;
    virtual FMOD_RESULT getVersion(unsigned int* version) = 0;
    virtual FMOD_RESULT getDSPClock(unsigned int* hi, unsigned int* lo) = 0;
    virtual FMOD_RESULT getChannelsPlaying(int* channels) = 0;
    virtual FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound) = 0;
    virtual FMOD_RESULT createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound) = 0;
    virtual FMOD_RESULT createDSP(FMOD_DSP_DESCRIPTION* description, DSP** dsp) = 0;
    virtual FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp) = 0;
    virtual FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** channelgroup) = 0;
    virtual FMOD_RESULT createReverb(Reverb** reverb) = 0;
    virtual FMOD_RESULT playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel) = 0;
    virtual FMOD_RESULT playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel) = 0;
    virtual FMOD_RESULT getMasterChannelGroup(ChannelGroup** channelgroup) = 0;
    virtual FMOD_RESULT getDSPHead(DSP** dsp) = 0;
    virtual FMOD_RESULT setUserData(void* userdata) = 0;
    virtual FMOD_RESULT getUserData(void** userdata) = 0;

protected:
    ~System() = default;
};

class Sound
{
public:
    virtual FMOD_RESULT release() = 0;
    virtual FMOD_RESULT getSystemObject(System** system) = 0;
    virtual FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype) = 0;
    virtual FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority) = 0;
    virtual FMOD_RESULT setDefaults(float frequency, float volume, float pan, int priority) = 0;
    virtual FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits) = 0;
    virtual FMOD_RESULT getNumSubSounds(int* numsubsounds) = 0;
    virtual FMOD_RESULT getSubSound(int index, Sound** subsound) = 0;
    virtual FMOD_RESULT getName(char* name, int namelen) = 0;
    virtual FMOD_RESULT getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving, bool* diskbusy) = 0;
    virtual FMOD_RESULT setMode(FMOD_MODE mode) = 0;
    virtual FMOD_RESULT getMode(FMOD_MODE* mode) = 0;
    virtual FMOD_RESULT setLoopPoints(unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend, FMOD_TIMEUNIT loopendtype) = 0;
    virtual FMOD_RESULT getLoopPoints(unsigned int* loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int* loopend, FMOD_TIMEUNIT loopendtype) = 0;
    virtual FMOD_RESULT getNumSyncPoints(int* numsyncpoints) = 0;
    // A sync point is an index here; the kit's own handles are opaque in the same way.
    virtual FMOD_RESULT getSyncPointInfo(int index, char* name, int namelen, unsigned int* offset, FMOD_TIMEUNIT offsettype) = 0;
    virtual FMOD_RESULT addSyncPoint(unsigned int offset, FMOD_TIMEUNIT offsettype, const char* name, int* index) = 0;
    virtual FMOD_RESULT setUserData(void* userdata) = 0;
    virtual FMOD_RESULT getUserData(void** userdata) = 0;

protected:
    ~Sound() = default;
};

class Channel
{
public:
    virtual FMOD_RESULT stop() = 0;
    virtual FMOD_RESULT setPaused(bool paused) = 0;
    virtual FMOD_RESULT getPaused(bool* paused) = 0;
    virtual FMOD_RESULT setVolume(float volume) = 0;
    virtual FMOD_RESULT getVolume(float* volume) = 0;
    virtual FMOD_RESULT setFrequency(float frequency) = 0;
    virtual FMOD_RESULT getFrequency(float* frequency) = 0;
    virtual FMOD_RESULT setPan(float pan) = 0;
    virtual FMOD_RESULT setMute(bool mute) = 0;
    virtual FMOD_RESULT getMute(bool* mute) = 0;
    virtual FMOD_RESULT setPriority(int priority) = 0;
    virtual FMOD_RESULT setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo) = 0;
    virtual FMOD_RESULT getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo) = 0;
    virtual FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop) = 0;
    virtual FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop) = 0;
    virtual FMOD_RESULT setChannelGroup(ChannelGroup* channelgroup) = 0;
    virtual FMOD_RESULT getChannelGroup(ChannelGroup** channelgroup) = 0;
    virtual FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback) = 0;
    virtual FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel) = 0;
    virtual FMOD_RESULT set3DMinMaxDistance(float mindistance, float maxdistance) = 0;
    virtual FMOD_RESULT set3DPanLevel(float level) = 0;
    virtual FMOD_RESULT set3DSpread(float angle) = 0;
    virtual FMOD_RESULT isPlaying(bool* isplaying) = 0;
    virtual FMOD_RESULT isVirtual(bool* isvirtual) = 0;
    virtual FMOD_RESULT getCurrentSound(Sound** sound) = 0;
    virtual FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT postype) = 0;
    virtual FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT postype) = 0;
    virtual FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection) = 0;
    virtual FMOD_RESULT setMode(FMOD_MODE mode) = 0;
    virtual FMOD_RESULT getMode(FMOD_MODE* mode) = 0;
    virtual FMOD_RESULT setUserData(void* userdata) = 0;
    virtual FMOD_RESULT getUserData(void** userdata) = 0;

protected:
    ~Channel() = default;
};

class ChannelGroup
{
public:
    virtual FMOD_RESULT release() = 0;
    virtual FMOD_RESULT setVolume(float volume) = 0;
    virtual FMOD_RESULT getVolume(float* volume) = 0;
    virtual FMOD_RESULT setPitch(float pitch) = 0;
    virtual FMOD_RESULT getPitch(float* pitch) = 0;
    virtual FMOD_RESULT setPaused(bool paused) = 0;
    virtual FMOD_RESULT getPaused(bool* paused) = 0;
    virtual FMOD_RESULT setMute(bool mute) = 0;
    virtual FMOD_RESULT getMute(bool* mute) = 0;
    virtual FMOD_RESULT stop() = 0;
    virtual FMOD_RESULT addGroup(ChannelGroup* group) = 0;
    virtual FMOD_RESULT getNumGroups(int* numgroups) = 0;
    virtual FMOD_RESULT getGroup(int index, ChannelGroup** group) = 0;
    virtual FMOD_RESULT getParentGroup(ChannelGroup** group) = 0;
    virtual FMOD_RESULT getDSPHead(DSP** dsp) = 0;
    virtual FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection) = 0;
    virtual FMOD_RESULT getName(char* name, int namelen) = 0;
    virtual FMOD_RESULT getNumChannels(int* numchannels) = 0;
    virtual FMOD_RESULT setUserData(void* userdata) = 0;
    virtual FMOD_RESULT getUserData(void** userdata) = 0;
    // How much the group's voices count when the kit picks which voices stay real.
    virtual FMOD_RESULT setAudibilityFactor(float factor) = 0;

protected:
    ~ChannelGroup() = default;
};

class DSP
{
public:
    virtual FMOD_RESULT release() = 0;
    virtual FMOD_RESULT getSystemObject(System** system) = 0;
    virtual FMOD_RESULT addInput(DSP* target, DSPConnection** connection) = 0;
    virtual FMOD_RESULT disconnectFrom(DSP* target) = 0;
    virtual FMOD_RESULT disconnectAll(bool inputs, bool outputs) = 0;
    virtual FMOD_RESULT remove() = 0;
    virtual FMOD_RESULT getNumInputs(int* numinputs) = 0;
    virtual FMOD_RESULT getNumOutputs(int* numoutputs) = 0;
    virtual FMOD_RESULT getInput(int index, DSP** input, DSPConnection** inputconnection) = 0;
    virtual FMOD_RESULT getOutput(int index, DSP** output, DSPConnection** outputconnection) = 0;
    virtual FMOD_RESULT setActive(bool active) = 0;
    virtual FMOD_RESULT getActive(bool* active) = 0;
    virtual FMOD_RESULT setBypass(bool bypass) = 0;
    virtual FMOD_RESULT getBypass(bool* bypass) = 0;
    virtual FMOD_RESULT reset() = 0;
    virtual FMOD_RESULT setParameter(int index, float value) = 0;
    virtual FMOD_RESULT getParameter(int index, float* value, char* valuestr, int valuestrlen) = 0;
    virtual FMOD_RESULT getNumParameters(int* numparams) = 0;
    virtual FMOD_RESULT getParameterInfo(int index, char* name, char* label, char* description, int descriptionlen, float* min, float* max) = 0;
    virtual FMOD_RESULT getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight) = 0;
    virtual FMOD_RESULT getType(FMOD_DSP_TYPE* type) = 0;
    virtual FMOD_RESULT setUserData(void* userdata) = 0;
    virtual FMOD_RESULT getUserData(void** userdata) = 0;

protected:
    ~DSP() = default;
};

class DSPConnection
{
public:
    virtual FMOD_RESULT getInput(DSP** input) = 0;
    virtual FMOD_RESULT getOutput(DSP** output) = 0;
    virtual FMOD_RESULT setMix(float volume) = 0;
    virtual FMOD_RESULT getMix(float* volume) = 0;

protected:
    ~DSPConnection() = default;
};

class Reverb
{
public:
    virtual FMOD_RESULT release() = 0;
    virtual FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance) = 0;
    virtual FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties) = 0;
    virtual FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties) = 0;
    virtual FMOD_RESULT setActive(bool active) = 0;
    virtual FMOD_RESULT getActive(bool* active) = 0;

protected:
    ~Reverb() = default;
};

FMOD_RESULT System_Create(System** system);
FMOD_RESULT Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc, FMOD_MEMORY_REALLOCCALLBACK userrealloc,
                              FMOD_MEMORY_FREECALLBACK userfree, FMOD_MEMORY_TYPE memtypeflags);
// The debug level; this kit has no debug output, so both answer FMOD_ERR_UNSUPPORTED.
FMOD_RESULT Debug_SetLevel(uint32_t level);
FMOD_RESULT Debug_GetLevel(uint32_t* level);
} // namespace FMOD
