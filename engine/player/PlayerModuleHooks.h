// Work of engine modules that the player's start-up, frame and shut-down call at fixed points:
// rendering, textures, shaders, audio and playable graphs. A module installs its functions when
// it starts and clears them when it stops; an absent module leaves its entries null and the
// player skips that work.
#pragma once
#include <cstdint>

class Matrix4x4f;
class Object;

struct PlayerModuleHooks
{
    // Cameras and renderers.
    void (*savePreviousCameraMatrices)();     // when an enabled camera asks for motion vectors
    void (*renderFrameCameras)();
    void (*renderDisplayCameras)(int32_t display);
    void (*renderBatchModeFrame)();
    void (*notifyInvisibleRenderers)();
    void (*clearImmediateRenderers)();
    void (*updateAllRenderers)();
    void (*drawDisplayOverlay)(int32_t display, const Matrix4x4f& transform);
    // After a frame's cameras: an active scriptable render pipeline lets go of its per-frame state.
    void (*releaseRenderPipelineFrameState)();
    // The start-up splash (and development mark) over a display's finished frame, before it is presented.
    void (*drawDisplaySplash)(int32_t display);
    // Textures and shaders.
    void (*applyAsyncUploadSettings)();       // the current quality level's upload budget to the device
    void (*updateTextureStreaming)();
    void (*updateCustomRenderTextures)();
    void (*releaseUnusedTemporaryTextures)(int32_t ageLimitFrames);
    void (*shaderHandleErrors)();
    // The temporary render texture and buffer pools: made before the module registration of a
    // later start in the same process, destroyed by the engine clean-up after the modules'.
    void (*createRenderBufferPools)();
    void (*destroyRenderBufferPools)();
    // Asynchronous device uploads of loaded textures and meshes: an object's pending upload (its
    // upload command and the fence value it carries until the upload is done), and whether a
    // command still carries a fence value. Also read by the loading thread.
    bool (*findPendingUpload)(const Object& object, const void*& command, uint32_t& fence);
    bool (*isUploadPending)(const void* command, uint32_t fence);
    void (*setShaderTimeValues)();
    // The shader keyword of a name, registered when new (a plug-in reserves keywords by name).
    int32_t (*shaderKeywordOfName)(const char* name);
    // Graphics start and clean-up.
    void (*startGraphicsModules)();           // default shaders, property sheet, built-in meshes
    void (*stopGraphicsModules)();
    // Audio and playable graphs.
    void (*setAudioPaused)(bool paused);
    void (*shutdownAudioPlayback)();
    // A single scene load's world switch, before the old world is torn down.
    void (*prepareAudioForWorldTearDown)();
    void (*setPlayableGraphsPaused)(bool paused);
    // The text rendering module's caches, flushed before every object is destroyed.
    void (*flushTextCaches)();
    // After every object the clean-up can destroy is gone: each remaining material drops the
    // data it built for its shader.
    void (*invalidateRemainingMaterials)();
};

PlayerModuleHooks& GetPlayerModuleHooks();
