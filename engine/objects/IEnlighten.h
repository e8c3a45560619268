// The engine's way into real-time GI, implemented by the GI module (engine/render/gi); null
// (GetEnlightenInterface) until the module starts.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/string/CoreString.h"

class EnlightenSceneMapping;
struct ColorRGBAf;
struct LightData;

class IEnlighten
{
public:
    // A fast change of one renderer's emission colour (gamma); false for a renderer without a
    // real-time GI system.
    virtual bool SetEmissive(int32_t rendererInstanceID, const ColorRGBAf& colour) = 0;
    virtual bool QueueRendererSystem(int32_t rendererInstanceID) = 0;
    virtual void GetSceneGIFolder(int32_t sceneHandle, core::string& path) = 0;
    virtual void ReloadScene(int32_t sceneHandle) = 0;
    virtual void SyncSceneSystems(int32_t loadID, const core::string& folder, const EnlightenSceneMapping& mapping) = 0;
    virtual bool StageSceneData(int32_t loadID, const core::string& folder, const EnlightenSceneMapping& mapping) = 0;
    // Thread-safe requests that the next update applies (scene loads call them on their thread).
    virtual void QueueAllSystems() = 0;
    virtual void InvalidateEnvironment() = 0;
    virtual void SuspendUntilSceneData() = 0;
    virtual bool IsConverged() = 0;
    virtual bool GetSynchronousMode() = 0;
    virtual void SetSynchronousMode(bool synchronous) = 0;
    virtual int32_t GetEnvironmentResolution() = 0;
    // res x res x 6 texels of four floats; an empty array forgets the handed-in environment.
    virtual bool SetEnvironmentData(const float* values, size_t count) = 0;
    virtual size_t GetPendingCaptureCount() = 0;
    // The extra lights other systems added for this frame (the culling pass hands them in).
    virtual void AddFrameLights(const LightData* const* lights, size_t count) = 0;

protected:
    ~IEnlighten() = default;
};
