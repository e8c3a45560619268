// A camera's 2D picking and the pointer messages it drives, over a real 2D physics world: the
// engine's cameras and ray query, colliders A and B, a scripted pointer and the sent messages.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/core/SendMouseEvents.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/render/camera/CameraBindings.h"
#include "api/core/tests/ScriptedCameraEngine.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

namespace
{
Camera* s_Camera = nullptr;

// The scripted side of a pointer frame and the messages objects received ("name message").
struct Pointer
{
    static inline float x = 0;
    static inline float y = 0;
    static inline bool down = false;
    static inline bool held = false;
    static inline std::vector<std::string> messages;
};

void AnswerPointerAndRecordMessages()
{
    EnterInternalCall<icall::Input_get_mousePosition_Injected::Function>(icall::Input_get_mousePosition_Injected::kName,
                                                                        [](icall::Vector3ABI* position) { *position = {Pointer::x, Pointer::y, 0}; });
    EnterInternalCall<icall::Input_GetMouseButtonDown::Function>(icall::Input_GetMouseButtonDown::kName,
                                                                [](int32_t button) { return button == 0 && Pointer::down; });
    EnterInternalCall<icall::Input_GetMouseButton::Function>(icall::Input_GetMouseButton::kName, [](int32_t button) { return button == 0 && Pointer::held; });
    // One display: positions are never display-relative.
    EnterInternalCall<icall::Display_RelativeMouseAtImpl::Function>(icall::Display_RelativeMouseAtImpl::kName, [](int32_t, int32_t, int32_t* x, int32_t* y) {
        *x = *y = 0;
        return 0;
    });
    // No camera has a GUI layer.
    EnterInternalCall<icall::Component_GetComponentFastPath::Function>(icall::Component_GetComponentFastPath::kName, [](System::Object*, System::Object*, void*) {});
    EnterInternalCall<icall::GameObject_SendMessage::Function>(
        icall::GameObject_SendMessage::kName, [](System::Object* self, ManagedStringRef name, System::Object*, int32_t) {
            auto* target = static_cast<GameObject*>(GetCachedPtr(self));
            Pointer::messages.push_back(std::string(target->GetName()) + " " + static_cast<System::String*>(name.string)->ToUtf8());
        });
}

void StartEngine()
{
    static const InternalCallClassEntry kClasses[] = {{"RederEngine.Camera", &RegisterCameraInternalCalls}};
    StartScriptedCameraEngine(kClasses, std::size(kClasses), &RegisterPhysics2DClasses);
    Physics2DSettings* settings = NewObject<Physics2DSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, settings);
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    CreateRenderManager();
    s_Camera = MakeScriptedCamera("Camera", Vector3f(0.0f, 0.0f, -10.0f));
    AnswerPointerAndRecordMessages();
}

class PointerPhysics2DTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (GameObject* made : m_Made)
            DestroyObjectHighLevel(made);
        m_Made.clear();
        s_Camera->SetCullingMask(~0u);
        s_Camera->SetEventMask(~0u);
        ResetManagedStatics();
    }

    // A box of 2 x 2 at (x, y, 0); with a parent, placed under it.
    GameObject& MakeBox(const char* name, float x, float y, GameObject* parent = nullptr)
    {
        GameObject& box = *CreateGameObject(name, {"Transform"});
        box.GetTransform()->SetPosition(Vector3f(x, y, 0.0f));
        if (parent != nullptr)
            box.GetTransform()->SetParent(parent->GetTransform());
        else
            m_Made.push_back(&box);
        core::string error;
        static_cast<BoxCollider2D*>(AddComponent(box, TypeOf<BoxCollider2D>(), nullptr, error))->SetSize(Vector2f(2.0f, 2.0f));
        return box;
    }
    GameObject& MakeBody(const char* name, float x, float y)
    {
        GameObject& holder = *CreateGameObject(name, {"Transform"});
        holder.GetTransform()->SetPosition(Vector3f(x, y, 0.0f));
        core::string error;
        static_cast<Rigidbody2D*>(AddComponent(holder, TypeOf<Rigidbody2D>(), nullptr, error))->SetBodyType(1, false);
        m_Made.push_back(&holder);
        return holder;
    }
    // Straight into the screen from the camera's plane at (x, y).
    static Object* Pick(float x, float y, float distance = 100.0f, Vector3f direction = Vector3f(0.0f, 0.0f, 3.0f))
    {
        return s_Camera->RaycastTry2D(CameraRay{Vector3f(x, y, -10.0f), direction}, distance);
    }

private:
    std::vector<GameObject*> m_Made;
};

TEST_F(PointerPhysics2DTest, TheCameraPicksTheColliderUnderItsRayOutsideLayerTwo)
{
    GameObject& a = MakeBox("A", 0.0f, 0.0f);
    EXPECT_EQ(Pick(0.5f, 0.5f), &a) << "a direction of any length is normalised";
    EXPECT_EQ(Pick(3.0f, 0.0f), nullptr) << "beside the box";
    EXPECT_EQ(Pick(0.0f, 0.0f, 5.0f), nullptr) << "the ray ends before the box";

    // Degenerate rays ask nothing.
    EXPECT_EQ(Pick(0.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(Pick(0.0f, 0.0f, 100.0f, Vector3f(0.0f, 0.0f, 0.000001f)), nullptr);

    a.SetLayer(8);
    s_Camera->SetCullingMask(~(1u << 8));
    EXPECT_EQ(Pick(0.0f, 0.0f), nullptr) << "culled layer";
    s_Camera->SetCullingMask(~0u);
    s_Camera->SetEventMask(~(1u << 8));
    EXPECT_EQ(Pick(0.0f, 0.0f), nullptr) << "layer outside the event mask";
    s_Camera->SetEventMask(~0u);
    EXPECT_EQ(Pick(0.0f, 0.0f), &a);

    a.SetLayer(2);
    EXPECT_EQ(Pick(0.0f, 0.0f), nullptr) << "layer 2 is never hit, though both masks hold it";
}

TEST_F(PointerPhysics2DTest, AColliderOnARigidbodyAnswersTheRigidbodysObject)
{
    GameObject& body = MakeBody("Body", 5.0f, 0.0f);
    MakeBox("Part", 5.0f, 0.0f, &body);
    EXPECT_EQ(Pick(5.0f, 0.0f), &body);
}

// A scene with 2D physics of its own: its camera picks there, not in the default scene.
TEST_F(PointerPhysics2DTest, ACameraPicksInTheTwoDPhysicsOfItsOwnScene)
{
    GameObject& shared = MakeBox("Default", 0.0f, 0.0f);
    SceneRecord local(kMemTempAlloc, "Assets/Local.scene", "", -1);
    local.physicsScene2D = GetPhysicsManager2DInstance()->CreatePhysicsScene();
    GameObject& own = *CreateGameObject("Local", {"Transform"});
    local.AppendRoot(*own.GetTransform());
    core::string error;
    static_cast<BoxCollider2D*>(AddComponent(own, TypeOf<BoxCollider2D>(), nullptr, error))->SetSize(Vector2f(2.0f, 2.0f));

    EXPECT_EQ(Pick(0.0f, 0.0f), &shared) << "a camera of the default scene";
    Transform& camera = *s_Camera->GetGameObject().GetTransform();
    local.AppendRoot(camera);
    EXPECT_EQ(Pick(0.0f, 0.0f), &own);
    SceneRecord::UnlinkRoot(camera);

    DestroyObjectHighLevel(&own);
    GetPhysicsManager2DInstance()->DestroyPhysicsScene(local.physicsScene2D);
    local.physicsScene2D = 0;
}

void Frame(float x, float y, bool down, bool held)
{
    Pointer::x = x;
    Pointer::y = y;
    Pointer::down = down;
    Pointer::held = held;
    Pointer::messages.clear();
    ManagedMethod* method = FindManagedMethodByName(RederEngine::SendMouseEvents::ClassOf(), "DoSendMouseEvents", 1);
    ASSERT_NE(method, nullptr);
    int32_t skip = 1;
    void* arguments[] = {&skip};
    System::Object* exception = nullptr;
    InvokeManagedMethod(method, nullptr, arguments, 1, &exception, false);
    EXPECT_EQ(exception, nullptr);
}

TEST_F(PointerPhysics2DTest, PressAndReleaseOverAColliderSendItsMessagesInOrder)
{
    // A under the screen's centre, B well to the right of it.
    MakeBox("A", 0.0f, 0.0f);
    MakeBox("B", 4.0f, 0.0f);
    using Messages = std::vector<std::string>;
    Frame(960, 540, true, true);
    EXPECT_EQ(Pointer::messages, (Messages{"A OnPointerPress", "A OnPointerEnter", "A OnPointerOver"}));
    Frame(960, 540, false, false);
    EXPECT_EQ(Pointer::messages, (Messages{"A OnPointerReleaseOverPressed", "A OnPointerRelease", "A OnPointerOver"}));
    Frame(0, 0, false, false);
    EXPECT_EQ(Pointer::messages, (Messages{"A OnPointerExit"})) << "the corner is over nothing";
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    StartEngine();
    return RUN_ALL_TESTS();
}
