#include "game/sample/DropWatcher3D.h"

#include <cmath>
#include <cstdio>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void DropWatcher3D::Update()
{
    if (m_Reported || ++m_UpdatesSeen < frames)
        return;
    m_Reported = true;
    Ref<RederEngine::Rigidbody> body = get_gameObject()->GetComponent<RederEngine::Rigidbody>();
    const bool sleeping = RederEngine::Object::OperatorNotEquals(body, nullptr) && body->IsSleeping();
    // What would print as -0.00 prints as 0.00.
    const RederEngine::Vector3 p = get_transform()->get_position();
    auto shown = [](float v) { return std::fabs(v) < 0.005f ? 0.0f : v; };
    const float x = shown(p.x), y = shown(p.y), z = shown(p.z);
    // The engine API has no Debug.Log yet; the console is where a player run shows it.
    std::printf("%s at %.2f %.2f %.2f sleeping %s\n", get_name()->ToUtf8().c_str(), x, y, z, sleeping ? "true" : "false");
}

void DropWatcher3D::OnCollisionEnter(Ref<RederEngine::Collision> collision)
{
    std::printf("%s hits %s\n", get_name()->ToUtf8().c_str(), collision->get_gameObject()->get_name()->ToUtf8().c_str());
}

REDER_CLASS_BEGIN(DropWatcher3D, "", "DropWatcher3D")
    REDER_FIELD(frames);
    REDER_FIELD_ACCESS(m_UpdatesSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(OnCollisionEnter);
REDER_CLASS_END()
