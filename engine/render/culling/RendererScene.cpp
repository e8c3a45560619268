#include "engine/render/culling/RendererScene.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/render/culling/IntermediateRenderer.h"

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}

SceneNodeList* GetCameraIntermediateRenderers(InstanceID cameraID, bool create)
{
    dynamic_array<RendererScene::CameraList>& lists = GetRendererScene().cameraLists;
    for (RendererScene::CameraList& entry : lists)
        if (entry.cameraID == cameraID)
            return entry.list;
    if (!create)
        return nullptr;
    SceneNodeList* list = REDER_NEW(SceneNodeList, kMemRenderer)();
    lists.push_back(RendererScene::CameraList{cameraID, list});
    return list;
}

void ClearCameraIntermediateRenderers(InstanceID cameraID)
{
    dynamic_array<RendererScene::CameraList>& lists = GetRendererScene().cameraLists;
    auto it = std::find_if(lists.begin(), lists.end(), [cameraID](const RendererScene::CameraList& entry) { return entry.cameraID == cameraID; });
    if (it == lists.end())
        return;
    SceneNodeList* list = it->list;
    lists.erase(it);
    IntermediateRenderers::Clear(*list, 0);
    REDER_DELETE(list, kMemRenderer);
}

void ClearAllCameraIntermediateRenderers()
{
    dynamic_array<RendererScene::CameraList>& lists = GetRendererScene().cameraLists;
    while (!lists.empty())
        ClearCameraIntermediateRenderers(lists.back().cameraID);
}

void ResetRendererScene()
{
    RendererScene& scene = GetRendererScene();
    ClearAllCameraIntermediateRenderers();
    IntermediateRenderers::Clear(scene.intermediateRenderers, 0);
    scene.intermediateRenderers.culling = false;
    for (SceneNodeList& list : scene.lists)
    {
        list.nodes.clear();
        list.bounds.clear();
        list.culling = false;
    }
}
