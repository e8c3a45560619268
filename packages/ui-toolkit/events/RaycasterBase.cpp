#include "packages/ui-toolkit/events/RaycasterBase.h"

#include <string>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/events/EventRecords.h"

namespace RederEngine::UI
{
Ref<System::String> RaycasterBase::ToString()
{
    Ref<Camera> camera = EventCamera();
    const std::string text = "Name: " + get_gameObject()->get_name()->ToUtf8() + "\neventCamera: " +
                             (camera.Get() != nullptr ? camera->ToString()->ToUtf8() : std::string("null")) +
                             "\nsortOrderPriority: " + std::to_string(get_sortOrderPriority()) + "\nrenderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return Str(text.c_str());
}

void RaycasterBase::OnEnable()
{
    UIComponent::OnEnable();
    RaycasterRegistry::Add(this);
}

void RaycasterBase::OnDisable()
{
    RaycasterRegistry::Remove(this);
    UIComponent::OnDisable();
}

void RaycasterRegistry::Statics::cctor(Statics& statics) { statics.s_Raycasters = New<System::Collections::Generic::List<RaycasterBase>>(); }

void RaycasterRegistry::Add(Ref<RaycasterBase> raycaster)
{
    if (!All()->Contains(raycaster))
        All()->Add(raycaster);
}

void RaycasterRegistry::Remove(Ref<RaycasterBase> raycaster) { All()->Remove(raycaster); }

REDER_CLASS_BEGIN(RaycasterBase, "RederEngine.UI", "RaycasterBase")
    d.Flags(kTypeAttributeAbstract);
    REDER_METHOD(EventCamera);
    REDER_METHOD(Priority);
    REDER_METHOD(get_sortOrderPriority);
    REDER_METHOD(get_renderOrderPriority);
    REDER_METHOD(OnEnable);
    REDER_METHOD(OnDisable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RaycasterRegistry, "RederEngine.UI", "RaycasterRegistry")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Raycasters);
    REDER_METHOD(Add);
    REDER_METHOD(Remove);
    REDER_METHOD(All);
REDER_CLASS_END()
} // namespace RederEngine::UI
