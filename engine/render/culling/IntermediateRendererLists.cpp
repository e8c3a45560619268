#include "engine/render/culling/IntermediateRendererLists.h"
#include <algorithm>
#include "engine/core/memory/Memory.h"
#include "engine/render/culling/IntermediateRenderer.h"

namespace
{
struct CameraList
{
    InstanceID cameraID;
    SceneNodeList* list;
};

dynamic_array<CameraList>& CameraLists()
{
    static dynamic_array<CameraList> s_Lists(kMemRenderer);
    return s_Lists;
}
} // namespace

SceneNodeList& GetSceneIntermediateRenderers()
{
    static SceneNodeList s_List;
    return s_List;
}

SceneNodeList* GetCameraIntermediateRenderers(InstanceID cameraID, bool create)
{
    dynamic_array<CameraList>& lists = CameraLists();
    for (CameraList& entry : lists)
        if (entry.cameraID == cameraID)
            return entry.list;
    if (!create)
        return nullptr;
    SceneNodeList* list = REDER_NEW(SceneNodeList, kMemRenderer)();
    lists.push_back(CameraList{cameraID, list});
    return list;
}

void ClearCameraIntermediateRenderers(InstanceID cameraID)
{
    dynamic_array<CameraList>& lists = CameraLists();
    auto it = std::find_if(lists.begin(), lists.end(), [cameraID](const CameraList& entry) { return entry.cameraID == cameraID; });
    if (it == lists.end())
        return;
    SceneNodeList* list = it->list;
    lists.erase(it);
    IntermediateRenderers::Clear(*list, 0);
    REDER_DELETE(list, kMemRenderer);
}

void ClearAllCameraIntermediateRenderers()
{
    dynamic_array<CameraList>& lists = CameraLists();
    while (!lists.empty())
        ClearCameraIntermediateRenderers(lists.back().cameraID);
}

void ResetIntermediateRenderers()
{
    ClearAllCameraIntermediateRenderers();
    IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0);
}
