// The test device: the null device plus a trace of every operation called on it, one line each,
// "Operation(arguments)". Pointers print as #1, #2 ... in order of first appearance, so traces
// compare across runs. Tests set its renderer code and whether a vertex program is bound; the
// capabilities are the global record, which tests change directly. Read the trace only while no
// other thread calls the device.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "engine/gfx/null/GfxDeviceNull.h"

class RecordingGfxDevice : public GfxDeviceNull
{
public:
    RecordingGfxDevice() = default;
    ~RecordingGfxDevice() override;

#define GFX_RECORD_OVERRIDE(result, name, params, args, kind) result name params override;
    GFX_DEVICE_OPERATIONS(GFX_RECORD_OVERRIDE)
#undef GFX_RECORD_OVERRIDE

    const std::vector<std::string>& GetTrace() const { return m_Trace; }
    // The trace lines whose operation is one of the given names, in order.
    std::vector<std::string> TraceOf(std::initializer_list<const char*> operations) const;
    void ClearTrace() { m_Trace.clear(); }
    void SetRecording(bool recording) { m_Recording = recording; }

    void SetRendererCode(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    // Whether a vertex program counts as bound (IsShaderActive).
    void SetShaderActive(bool active) { m_ShaderActive = active; }
    void AddPendingJobFence(const JobFence& fence) { m_PendingJobFences.push_back(fence); }

    // The number a pointer prints as (0 for null); numbers pointers not seen yet.
    int PointerNumber(const void* pointer);

private:
    template<class... Args>
    void Record(const char* operation, const Args&... args);

    // The threaded client calls some operations from the main thread while the render thread
    // runs others.
    std::mutex m_TraceMutex;
    std::vector<std::string> m_Trace;
    std::map<const void*, int> m_Pointers;
    bool m_Recording = true;
};
