// A fresh object model with the 2D physics module started, settings at their defaults, and
// helpers that build boxes and step the default scene.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/PhysicsScene2D.h"
#include "engine/physics2d/Rigidbody2D.h"

class TimeManager;

// One message a ContactRecorder received.
struct ReceivedContact
{
    std::string message;
    InstanceID receiverObject;   // the GameObject that got it
    InstanceID other;            // the other collider
    int32_t pointCount;          // collision messages: points over all slots
    Vector2f firstNormal;        // collision messages: normal of the first point as the receiver sees it
};

// A native handler of the six contact messages; every recorder writes into one shared log.
class ContactRecorder : public Reder::Component
{
    REDER_DECLARE_CLASS(ContactRecorder, Reder::Component)
public:
    explicit ContactRecorder(MemLabelId label) : Reder::Component(label) {}
    static std::vector<ReceivedContact>& Log();
    static void RegisterCallbacks();
    // Runs inside every message this recorder receives.
    void (*onMessage)(ContactRecorder& self) = nullptr;
};

class Physics2DTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PhysicsManager2D& Manager() { return *GetPhysicsManager2DInstance(); }
    PhysicsScene2D& Scene() { return *Manager().GetPhysicsScene(Manager().GetDefaultPhysicsScene()); }
    Physics2DSettings& Settings() { return *m_Settings; }
    // Simulate the default scene count times by the fixed step.
    void Step(int32_t count = 1, float step = 0.02f);

    // A GameObject with a Transform at position, a BoxCollider2D of size and, unless bodyType is
    // -1, a Rigidbody2D of that type added before the collider.
    GameObject& MakeBox(const char* name, const Vector2f& position, const Vector2f& size, int32_t bodyType);
    GameObject& MakeObject(const char* name, std::initializer_list<const char*> components);
    static Rigidbody2D& BodyOf(GameObject& gameObject) { return *gameObject.QueryComponent<Rigidbody2D>(); }
    static BoxCollider2D& BoxOf(GameObject& gameObject) { return *gameObject.QueryComponent<BoxCollider2D>(); }
    static ContactRecorder& Record(GameObject& gameObject);
    // Messages of the shared log with that name, in order.
    static std::vector<ReceivedContact> Messages(const char* name);
    static int32_t CountMessages(const char* name, InstanceID receiverObject);

    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};
