#include "game/sample/RopeReporter.h"

#include <cmath>
#include <cstdio>
#include "api/core/Camera.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/ropes/Rope.h"

using RederEngine::Object;
using RederEngine::Vector3;

void RopeReporter::Update()
{
    ++frame;
    if (frame % kReportEvery != 0 || !rope->get_HasLinks())
        return;
    Ref<RopeLink> last = rope->GetLink(rope->get_LinkCount() - 1);
    const Vector3 at = last->transform->get_position();
    std::printf("rope %d %.3f %.3f\n", frame, at.x, at.y);
    Ref<RederEngine::Camera> camera = RederEngine::Camera::get_main();
    if (!Object::OperatorBool(camera))
        return;
    const Vector3 up = last->get_Up();
    const float half = last->length * 0.5f;
    const Vector3 middle{at.x + up.x * half, at.y + up.y * half, at.z};
    const Vector3 screen = camera->WorldToScreenPoint(middle);
    std::printf("rope pixel %d %d %d\n", frame, static_cast<int>(std::floor(screen.x)),
                static_cast<int>(std::floor(static_cast<float>(camera->get_pixelHeight()) - screen.y)));
}

REDER_CLASS_BEGIN(RopeReporter, "", "RopeReporter")
    REDER_FIELD(rope);
    REDER_FIELD_ACCESS(frame, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
