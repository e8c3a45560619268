// Game scripts on the managed 2D physics API over the real 2D physics components: the engine and
// 2D physics assemblies, the module's internal calls, a scripting manager and an empty default
// 2D scene with helpers that build boxes and step it.
#pragma once
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/core/math/Vector2.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

class Physics2DSettings;
class PhysicsManager2D;
class PhysicsScene2D;
class TimeManager;

// A script that keeps what the 2D messages handed it.
class ContactWatcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ContactWatcher, RederEngine::MonoBehaviour);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> other) { triggers.push_back(other.Get()); }
    static inline std::vector<System::Object*> triggers;
};

// A script that keeps what each OnCollisionEnter2D's report said when it arrived (a reused
// report changes with the next message).
class CollisionWatcher : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CollisionWatcher, RederEngine::MonoBehaviour);
    struct Seen
    {
        const void* report;     // identity only: a report is not kept alive by this list
        const void* receiver;   // the watcher's own managed object
        const void* collider;
        const void* rigidbody;
        RederEngine::Vector2 relativeVelocity;
        std::vector<RederEngine::ContactPoint2D> contacts;
    };
    void OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision);
    static inline std::vector<Seen> seen;
};


class ScriptPhysics2DTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PhysicsManager2D& Manager();
    PhysicsScene2D& Scene();
    void Step(int32_t count = 1, float step = 0.02f);

    // A GameObject at position with a BoxCollider2D of size and, unless bodyType is -1, a
    // Rigidbody2D of that type.
    GameObject& MakeBox(const char* name, const Vector2f& position, const Vector2f& size, int32_t bodyType);
    template<class Managed>
    static Ref<Managed> ManagedComponent(GameObject& gameObject, const TypeRecord* nativeType)
    {
        return static_cast<Managed*>(ManagedOf(gameObject.QueryComponentByType(nativeType)));
    }
    static System::Object* ManagedOf(Object* native);
    Ref<RederEngine::Rigidbody2D> BodyOf(GameObject& gameObject);
    Ref<RederEngine::BoxCollider2D> BoxOf(GameObject& gameObject);

    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};
