#include "game/characters/pose/PoseFrameScheduler.h"

#include "api/core/GameObject.h"
#include "api/core/ScriptAttributes.h"
#include "engine/scripting/runtime/ManagedText.h"
#include <cmath>
#include "api/core/Material.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"

using RederEngine::Matrix4x4;
using RederEngine::Vector2;
using RederEngine::Vector3;

Ref<PoseFrameScheduler> PoseFrameScheduler::get_Instance()
{
    Statics& statics = StaticsOf<PoseFrameScheduler>();
    if (RederEngine::Object::OperatorBool(statics.instance))
        return statics.instance;
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str(kObjectName));
    object->set_hideFlags(RederEngine::HideFlags::HideInHierarchy);
    RederEngine::Object::DontDestroyOnLoad(object);
    statics.instance = object->AddComponent<PoseFrameScheduler>();
    statics.instance->requests = New<SlotList<PoseFrameRequest>>();
    return statics.instance;
}

void PoseFrameScheduler::Reset()
{
    Statics& statics = StaticsOf<PoseFrameScheduler>();
    if (RederEngine::Object::OperatorBool(statics.instance))
        RederEngine::Object::DestroyImmediate(statics.instance->get_gameObject());
    statics.instance = nullptr;
}

void PoseFrameScheduler::Register(PoseFrameRequest request, int32_t& handle)
{
    if (handle > 0)
        return;
    handle = requests->Add(request) + 1;
}

void PoseFrameScheduler::Unregister(int32_t& handle)
{
    if (handle == 0)
        return;
    requests->RemoveAt(handle - 1);
    handle = 0;
}

void PoseFrameScheduler::Release(int32_t& handle)
{
    Ref<PoseFrameScheduler> live = StaticsOf<PoseFrameScheduler>().instance;
    if (RederEngine::Object::OperatorBool(live))
        live->Unregister(handle);
    handle = 0;
}

void PoseFrameScheduler::Post(int32_t handle, PoseFrameRequest request)
{
    if (handle != 0)
        requests->set_Item(handle - 1, request);
}

void PoseFrameScheduler::ApplyAll()
{
    for (int32_t i = 0; i < requests->get_Count(); ++i)
    {
        PoseFrameRequest request;
        if (requests->TryGetValue(i, request))
            request.renderer->ApplyFrame(request.stepped, request.frame, request.deltaTime);
    }
}

REDER_VALUE_TYPE_BEGIN(PoseFrameRequest, "", "PoseFrameRequest")
    REDER_FIELD(renderer);
    REDER_FIELD(stepped);
    REDER_FIELD(frame);
    REDER_FIELD(deltaTime);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PoseFrameScheduler, "", "PoseFrameScheduler")
    REDER_ATTRIBUTE(RederEngine::ExecutionOrder<PoseFrameScheduler::kExecutionOrder>);
    REDER_FIELD(requests);
    REDER_METHOD(ApplyAll);
    REDER_METHOD(LateUpdate);
    REDER_METHOD(Release);
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
REDER_CLASS_END()
