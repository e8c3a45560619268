#include "game/sample/DropWatcher.h"

#include <cstdio>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/GameObject.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void DropWatcher::Update()
{
    if (m_Reported || ++m_UpdatesSeen < frames)
        return;
    m_Reported = true;
    Ref<RederEngine::Rigidbody2D> body = get_gameObject()->GetComponent<RederEngine::Rigidbody2D>();
    const char* state = RederEngine::Object::OperatorEquals(body, nullptr) ? "no body" : body->IsSleeping() ? "asleep" : "awake";
    // The engine API has no Debug.Log yet; the console is where a player run shows it.
    std::printf("DropWatcher: %s y=%.4f after %d frames, %.3f s, %s\n", get_name()->ToUtf8().c_str(), get_transform()->get_position().y,
                m_UpdatesSeen, RederEngine::Time::get_timeSinceLevelLoad(), state);
}

void DropWatcher::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    const RederEngine::Vector2 velocity = collision->get_relativeVelocity();
    const int32_t contacts = collision->GetContacts(System::Array<RederEngine::ContactPoint2D>::New(8));
    std::printf("DropWatcher: %s OnCollisionEnter2D with %s, relative velocity (%.2f, %.2f), %d contacts\n", get_name()->ToUtf8().c_str(),
                collision->get_collider()->get_name()->ToUtf8().c_str(), velocity.x, velocity.y, contacts);
}

REDER_CLASS_BEGIN(DropWatcher, "", "DropWatcher")
    REDER_FIELD(frames);
    REDER_FIELD_ACCESS(m_UpdatesSeen, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(OnCollisionEnter2D);
REDER_CLASS_END()
