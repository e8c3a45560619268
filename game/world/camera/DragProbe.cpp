#include "game/world/camera/DragProbe.h"

#include <string>
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/Input.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

using RederEngine::Object;

void DragProbe::Update()
{
    const bool held = Object::OperatorBool(handle) && handle->get_IsPressed();
    if (held)
    {
        armed = true;
        const RederEngine::Vector3 mouse = RederEngine::Input::get_mousePosition();
        target->set_localPosition(RederEngine::Camera::get_main()->ScreenToWorldPoint({mouse.x, mouse.y, kDepth}));
        previous = current;
        const RederEngine::Vector3 at = target->get_localPosition();
        current = {at.x, at.y};
        RederEngine::Debug::Log(Str(("drag " + std::to_string(current.x - previous.x) + " " + std::to_string(current.y - previous.y)).c_str()));
        return;
    }
    // The flick comes once, on the first frame after the release.
    if (!armed)
        return;
    armed = false;
    Ref<RederEngine::Rigidbody> body = target->get_gameObject()->GetComponent<RederEngine::Rigidbody>();
    if (Object::OperatorBool(body))
        body->AddForce({(current.x - previous.x) * kFlickScale, (current.y - previous.y) * kFlickScale, 0.0f}, RederEngine::ForceMode::Impulse);
}

REDER_CLASS_BEGIN(DragProbe, "", "DragProbe")
    REDER_FIELD(target);
    REDER_FIELD(handle);
    REDER_FIELD(armed);
    REDER_FIELD(previous);
    REDER_FIELD(current);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
REDER_CLASS_END()
