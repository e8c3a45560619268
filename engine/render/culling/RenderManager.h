// The registry of active cameras and the driver of each frame's camera rendering: cameras that
// draw into a render texture first, then the on-screen cameras of each display, each list in
// depth order. List changes made while a pass iterates are applied after it.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/Object.h"
#include "engine/render/camera/Camera.h"

class RenderManager
{
public:
    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);

    void RenderOffscreenCameras();
    void RenderCameras(int32_t displayIndex, CameraAfterHaloCallback afterHalo = nullptr);

    int GetAllCamerasCount() const { return int(m_OnscreenCameras.size() + m_OffscreenCameras.size()); }
    // On-screen cameras first, then off-screen ones, each in depth order; answers the count.
    int GetAllCameras(dynamic_array<Camera*>& out) const;
    bool AnyCameraWantsMotionVectors() const;
    void UpdatePreviousViewProjections();
    void ResetAspectOfOnscreenCameras();
    void ClearAllIntermediateRenderers();

    // The list node of a script that implements OnRenderObject (the script unlinks it when it
    // leaves its managers).
    void AddOnRenderObject(BehaviourListNode& node);
    // Each listed script's OnRenderObject, after its start; scripts may join or leave meanwhile.
    void InvokeOnRenderObject();

    bool IsInsideRenderPass() const { return m_InsideRenderPass; }
    const dynamic_array<InstanceID>& GetOnscreenCameras() const { return m_OnscreenCameras; }
    const dynamic_array<InstanceID>& GetOffscreenCameras() const { return m_OffscreenCameras; }

private:
    void RenderCameraList(const dynamic_array<InstanceID>& list, bool onscreen, int32_t displayIndex, CameraAfterHaloCallback afterHalo);
    void ApplyPendingChanges();

    dynamic_array<InstanceID> m_OnscreenCameras;
    dynamic_array<InstanceID> m_OffscreenCameras;
    dynamic_array<InstanceID> m_PendingAdds;
    dynamic_array<InstanceID> m_PendingRemoves;
    BehaviourListNode m_OnRenderObjectScripts; // sentinel of a circular list
    bool m_InsideRenderPass = false;
};

// Created with the graphics settings' class start and destroyed at shut-down; it installs itself
// as the camera's list hooks and the player's frame hooks.
void CreateRenderManager();
// The player's "PostLateUpdate/UpdateAllRenderers" step (installed by CreateRenderManager).
void UpdateAllRenderersOfFrame();
void DestroyRenderManager();
RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();

