#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include "platform/linux/fmod/FMODStandIn.h"

namespace
{
// The kit's result texts: those the engine and the bank reader quote are the published ones; the others are ours.
const char* const kResultTexts[FMOD_RESULT_COUNT] = {
    "No errors.",
    "The operation is already locked. ",
    "The command is not allowed in this state. ",
    "No CD audio drivers. ",
    "CD audio could not be started. ",
    "CD audio device is not valid. ",
    "CD has no audio tracks. ",
    "No CD audio devices. ",
    "No disc in the CD audio device. ",
    "CD audio read failed. ",
    "No free channel: the channel limit was reached. ",
    "A channel was taken over by another sound. ",
    "A system call failed. ",
    "Direct memory transfer failed. ",
    "DSP units could not be connected. ",
    "DSP format is not suitable. ",
    "DSP unit was not found. ",
    "DSP unit is running and cannot be changed. ",
    "DSP unit has too many connections. ",
    "Error loading file. ",
    "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format. ",
    "The medium was removed. ",
    "End of file unexpectedly reached while trying to read essential data (truncated data?). ",
    "File not found. ",
    "The file is not wanted. ",
    "Unsupported file or audio format. ",
    "An HTTP request failed. ",
    "Access to the HTTP resource was refused. ",
    "The HTTP proxy asked for a login. ",
    "The HTTP server failed. ",
    "The HTTP request timed out. ",
    "The system is not initialised correctly for this call. ",
    "The system was initialised already. ",
    "An error occured that wasn't supposed to.  Contact support. ",
    "An address is not valid. ",
    "A float value is not valid (NaN or infinite). ",
    "An invalid object handle was used.",
    "An invalid parameter was passed to this function. ",
    "An invalid seek position was passed to this function. ",
    "The speaker mode does not have that speaker. ",
    "The sync point is not valid. ",
    "A vector is not valid. ",
    "Too many sounds are audible. ",
    "Not enough memory or resources. ",
    "Can't use FMOD_OPENMEMORY_POINT on non PCM source data, or non mp3/xma/adpcm data if FMOD_CREATECOMPRESSEDSAMPLE was used. ",
    "Sample memory ran out. ",
    "The call needs a 2D sound. ",
    "The call needs a 3D sound. ",
    "The call needs hardware voices. ",
    "The call needs software voices. ",
    "A network connection failed. ",
    "A network socket failed. ",
    "The URL is not valid. ",
    "A network read would block. ",
    "Operation could not be performed because specified sound/DSP connection is not ready. ",
    "The output is already in use. ",
    "The output buffer could not be made. ",
    "An output driver call failed. ",
    "The output drivers could not be listed. ",
    "The output does not support the format. ",
    "The output could not be started. ",
    "The output has no hardware voices. ",
    "The output has no software mixing. ",
    "The pan value is not valid. ",
    "A plug-in failed. ",
    "A plug-in has too many instances. ",
    "A plug-in is missing. ",
    "A plug-in resource is missing. ",
    "The sound is preloaded and cannot be changed. ",
    "The programmer sound failed. ",
    "Recording failed. ",
    "The reverb instance is not valid. ",
    "The subsound is already in use. ",
    "The subsound cannot move. ",
    "The subsound's mode does not match. ",
    "The sound's subsounds are not in a usable state. ",
    "The tag was not found. ",
    "The sound created exceeds the allowable input channel count.  This can be increased using the maxinputchannels parameter in System::setSoftwareFormat. ",
    "The operation is not implemented. ",
    "The system is not initialised. ",
    "The operation is not supported. ",
    "The update failed. ",
    "The version does not match. ",
    "The event failed. ",
    "The event only carries information. ",
    "An event system error. ",
    "Too many event streams. ",
    "The event data does not match. ",
    "Two events have the same name. ",
    "The event was not found. ",
    "The event needs a simple event. ",
    "Two events have the same identifier. ",
    "The event data is loaded already. ",
    "The music system is not initialised. ",
    "The music data was not found. ",
    "The music callback is required, but it has not been set. ",
};

struct InjectedResult
{
    FMOD_RESULT result;
    int times;
};
std::map<std::string, InjectedResult> s_Injected;
std::vector<std::string>* s_Trace = nullptr;

FMOD_MEMORY_ALLOCCALLBACK s_Alloc = nullptr;
FMOD_MEMORY_FREECALLBACK s_Free = nullptr;

fmodstandin::HostSettings& HostSettingsStorage()
{
    static fmodstandin::HostSettings s_Settings;
    return s_Settings;
}
} // namespace

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    if (result < 0 || result >= FMOD_RESULT_COUNT)
        return "Unknown error.";
    return kResultTexts[result];
}

namespace fmodstandin
{
HostSettings& GetHostSettings()
{
    return HostSettingsStorage();
}

void ResetHostSettings()
{
    HostSettingsStorage() = HostSettings();
}

void InjectResult(const char* call, FMOD_RESULT result, int times)
{
    s_Injected[call] = InjectedResult{result, times};
}

void ClearInjectedResults()
{
    s_Injected.clear();
}

void SetCallTrace(std::vector<std::string>* trace)
{
    s_Trace = trace;
}

std::recursive_mutex& GlobalLock()
{
    static std::recursive_mutex s_Lock;
    return s_Lock;
}

FMOD_RESULT EnterCall(const char* call)
{
    if (s_Trace != nullptr)
        s_Trace->push_back(call);
    if (s_Injected.empty())
        return FMOD_OK;
    auto found = s_Injected.find(call);
    if (found == s_Injected.end() || found->second.times <= 0)
        return FMOD_OK;
    --found->second.times;
    return found->second.result;
}

bool KitBuffer::Allocate(size_t floats, FMOD_MEMORY_TYPE type)
{
    Free();
    if (floats == 0)
        return true;
    if (floats > SIZE_MAX / sizeof(float))
        return false;
    size_t bytes = floats * sizeof(float);
    if (s_Alloc != nullptr)
        m_Data = bytes <= UINT32_MAX ? static_cast<float*>(s_Alloc(unsigned(bytes), type, "fmodstandin")) : nullptr;
    else
        m_Data = static_cast<float*>(malloc(bytes));
    m_FreeHook = s_Alloc != nullptr ? s_Free : nullptr;
    if (m_Data == nullptr)
        return false;
    memset(m_Data, 0, floats * sizeof(float));
    m_Size = floats;
    m_Type = type;
    return true;
}

void KitBuffer::Free()
{
    if (m_Data != nullptr)
    {
        if (m_FreeHook != nullptr)
            m_FreeHook(m_Data, m_Type, "fmodstandin");
        else
            free(m_Data);
    }
    m_Data = nullptr;
    m_Size = 0;
}

SystemImpl& AsImpl(FMOD::System* system) { return *static_cast<SystemImpl*>(system); }
ChannelImpl& AsImpl(FMOD::Channel* channel) { return *static_cast<ChannelImpl*>(channel); }
SoundImpl& AsImpl(FMOD::Sound* sound) { return *static_cast<SoundImpl*>(sound); }
DSPImpl& AsImpl(FMOD::DSP* dsp) { return *static_cast<DSPImpl*>(dsp); }
GroupImpl& AsImpl(FMOD::ChannelGroup* group) { return *static_cast<GroupImpl*>(group); }
} // namespace fmodstandin

namespace FMOD
{
FMOD_RESULT System_Create(System** system)
{
    FMOD_STANDIN_ENTER("System_Create");
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = new fmodstandin::SystemImpl();
    return FMOD_OK;
}

FMOD_RESULT Memory_Initialize(void*, int, FMOD_MEMORY_ALLOCCALLBACK useralloc, FMOD_MEMORY_REALLOCCALLBACK, FMOD_MEMORY_FREECALLBACK userfree, FMOD_MEMORY_TYPE)
{
    // Hooks come as a pair or not at all.
    if ((useralloc == nullptr) != (userfree == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    s_Alloc = useralloc;
    s_Free = userfree;
    return FMOD_OK;
}

FMOD_RESULT Debug_SetLevel(uint32_t)
{
    return FMOD_ERR_UNSUPPORTED;
}

FMOD_RESULT Debug_GetLevel(uint32_t*)
{
    return FMOD_ERR_UNSUPPORTED;
}
} // namespace FMOD
