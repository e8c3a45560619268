// Pointer messages for scene objects: cameras over two 2D colliders A (x below 50) and B (x from
// 50 to 100), a scripted pointer, and the messages the objects receive, in order.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "api/core/Display.h"
#include "api/core/GUILayer.h"
#include "api/core/RenderTexture.h"
#include "api/core/SendMouseEvents.h"
#include "api/core/Texture.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/InputABI.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"

using namespace RederEngine;
using ApiTests::AnsweredInternalCall;

namespace
{
struct CameraSetup
{
    int32_t clearFlags = 3;
    bool rendersToTexture = false;
    bool hitsNothing = false;
    int32_t eventMask = -1;
    bool hasGuiLayer = false;
    icall::RectABI pixelRect = {0, 0, 200, 100};
    int32_t targetDisplay = 0;
};

struct Scene
{
    int native;
    std::vector<Rooted<Camera>> cameras;
    std::map<System::Object*, CameraSetup> setups;
    std::map<System::Object*, std::string> names;
    Rooted<GameObject> a;
    Rooted<GameObject> b;
    Rooted<RenderTexture> texture;
    Rooted<GUILayer> layer;
    Rooted<GUIElement> element; // under the pointer for x below 50
    Rooted<GameObject> elementObject;
    icall::Vector3ABI relative{}; // the display's answer: x, y and display index
    float pointerX = 0;
    bool down = false;
    bool held = false;
    std::vector<std::string> messages;
};
Scene* s_Scene = nullptr;

template<class T>
Ref<T> Live(Scene& scene)
{
    Ref<T> object = static_cast<T*>(NewManagedObject(T::ClassOf())); // no constructor: the engine made it
    object->m_CachedPtr = &scene.native;
    return object;
}

System::Object* Hit2D(System::Object* camera, const icall::RayABI* ray, float, int32_t)
{
    if (s_Scene->setups[camera].hitsNothing || ray->origin.x >= 100)
        return nullptr;
    return ray->origin.x < 50 ? s_Scene->a.Get().Get() : s_Scene->b.Get().Get();
}

// Another fixture enters its own mouse position directly; when this forwarder is what the wrapper
// resolved, it hands that fixture's calls on to the function entered last.
void MousePosition(icall::Vector3ABI* position)
{
    using Call = icall::Input_get_mousePosition_Injected;
    if (s_Scene != nullptr)
    {
        *position = {s_Scene->pointerX, 50, 0};
        return;
    }
    auto* entered = reinterpret_cast<Call::Function*>(LookupInternalCall(Call::kName, InternalCallTypeOf<Call::Function*>()));
    if (entered != &MousePosition)
        entered(position);
}

void InstallEngineSide()
{
    AnsweredInternalCall<icall::Camera_GetAllCamerasCount>::Enter([] { return int32_t(s_Scene->cameras.size()); });
    AnsweredInternalCall<icall::Camera_GetAllCamerasImpl>::Enter([](System::ArrayBase* cam) {
        auto& array = *static_cast<System::Array<Camera>*>(cam);
        for (int32_t i = 0; i < array.get_Length(); ++i)
            array[i] = s_Scene->cameras[i].Get();
        return array.get_Length();
    });
    AnsweredInternalCall<icall::Camera_get_targetTexture>::Enter([](System::Object* camera) -> System::Object* {
        return s_Scene->setups[camera].rendersToTexture ? s_Scene->texture.Get().Get() : nullptr;
    });
    AnsweredInternalCall<icall::Camera_get_targetDisplay>::Enter([](System::Object* camera) { return s_Scene->setups[camera].targetDisplay; });
    // Display handle n is 20·n pixels wide and 100 high.
    AnsweredInternalCall<icall::Display_GetSystemExtImpl>::Enter([](void* display, int32_t* w, int32_t* h) {
        *w = int32_t(reinterpret_cast<intptr_t>(display)) * 20;
        *h = 100;
    });
    AnsweredInternalCall<icall::Camera_get_pixelRect_Injected>::Enter([](System::Object* camera, icall::RectABI* rect) { *rect = s_Scene->setups[camera].pixelRect; });
    AnsweredInternalCall<icall::Camera_get_eventMask>::Enter([](System::Object* camera) { return s_Scene->setups[camera].eventMask; });
    AnsweredInternalCall<icall::Camera_get_cullingMask>::Enter([](System::Object*) { return -1; });
    AnsweredInternalCall<icall::Camera_get_clearFlags>::Enter([](System::Object* camera) { return s_Scene->setups[camera].clearFlags; });
    AnsweredInternalCall<icall::Camera_get_nearClipPlane>::Enter([](System::Object*) { return 0.3f; });
    AnsweredInternalCall<icall::Camera_get_farClipPlane>::Enter([](System::Object*) { return 1000.0f; });
    AnsweredInternalCall<icall::Camera_ScreenPointToRay_Injected>::Enter([](System::Object*, const icall::Vector2ABI* point, int32_t, icall::RayABI* ray) {
        *ray = icall::RayABI{{point->x, point->y, 0}, {0, 0, 1}};
    });
    AnsweredInternalCall<icall::Camera_RaycastTry_Injected>::Enter([](System::Object*, const icall::RayABI*, float, int32_t) -> System::Object* { return nullptr; });
    AnsweredInternalCall<icall::Camera_RaycastTry2D_Injected>::Enter(&Hit2D);
    AnsweredInternalCall<icall::Component_GetComponentFastPath>::Enter([](System::Object* camera, System::Object*, void* slotEnd) {
        if (s_Scene->setups[camera].hasGuiLayer)
            static_cast<System::Object**>(slotEnd)[-1] = s_Scene->layer.Get().Get();
    });
    AnsweredInternalCall<icall::GUILayer_HitTest_Injected>::Enter([](System::Object*, const icall::Vector2ABI* position) -> System::Object* {
        return position->x < 50 ? s_Scene->element.Get().Get() : nullptr;
    });
    AnsweredInternalCall<icall::Component_get_gameObject>::Enter([](System::Object*) -> System::Object* { return s_Scene->elementObject.Get().Get(); });
    AnsweredInternalCall<icall::Display_RelativeMouseAtImpl>::Enter([](int32_t, int32_t, int32_t* x, int32_t* y) {
        *x = int32_t(s_Scene->relative.x);
        *y = int32_t(s_Scene->relative.y);
        return int32_t(s_Scene->relative.z);
    });
    AnsweredInternalCall<icall::Screen_get_width>::Enter([] { return 200; });
    AnsweredInternalCall<icall::Screen_get_height>::Enter([] { return 100; });
    EnterInternalCall<icall::Input_get_mousePosition_Injected::Function>(icall::Input_get_mousePosition_Injected::kName, &MousePosition);
    AnsweredInternalCall<icall::Input_GetMouseButtonDown>::Enter([](int32_t button) { return button == 0 && s_Scene->down; });
    AnsweredInternalCall<icall::Input_GetMouseButton>::Enter([](int32_t button) { return button == 0 && s_Scene->held; });
    AnsweredInternalCall<icall::GameObject_SendMessage>::Enter([](System::Object* self, ManagedStringRef name, System::Object* value, int32_t options) {
        EXPECT_EQ(nullptr, value);
        EXPECT_EQ(1, options) << "no receiver required";
        s_Scene->messages.push_back(s_Scene->names[self] + " " + static_cast<System::String*>(name.string)->ToUtf8());
    });
}

void CallMouseEntry(const char* name, std::initializer_list<void*> arguments = {})
{
    ManagedMethod* method = FindManagedMethodByName(SendMouseEvents::ClassOf(), name, static_cast<int32_t>(arguments.size()));
    ASSERT_NE(nullptr, method) << name;
    System::Object* exception = nullptr;
    InvokeManagedMethod(method, nullptr, const_cast<void**>(arguments.begin()), static_cast<int32_t>(arguments.size()), &exception, false);
    EXPECT_EQ(nullptr, exception) << name;
}

class SendMouseEventsApi : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetManagedStatics();
        s_Scene = &scene;
        scene.a = Live<GameObject>(scene);
        scene.b = Live<GameObject>(scene);
        scene.texture = Live<RenderTexture>(scene);
        scene.layer = Live<GUILayer>(scene);
        scene.element = Live<GUIElement>(scene);
        scene.elementObject = Live<GameObject>(scene);
        scene.names[scene.elementObject.Get().Get()] = "G";
        scene.names[scene.a.Get().Get()] = "A";
        scene.names[scene.b.Get().Get()] = "B";
        InstallEngineSide();
    }
    void TearDown() override { s_Scene = nullptr; }

    Ref<Camera> AddCamera(CameraSetup setup = {})
    {
        Ref<Camera> camera = Live<Camera>(scene);
        scene.cameras.push_back(camera);
        scene.setups[camera.Get()] = setup;
        return camera;
    }
    // One frame with the pointer at x; down = pressed this frame, held = button held.
    std::vector<std::string> Frame(float x, bool down = false, bool held = false, int32_t skip = 1)
    {
        scene.pointerX = x;
        scene.down = down;
        scene.held = held;
        scene.messages.clear();
        CallMouseEntry("DoSendMouseEvents", {&skip});
        return scene.messages;
    }

    Scene scene;
};

using Messages = std::vector<std::string>;

TEST_F(SendMouseEventsApi, PressDragAndReleaseOverThePressedObject)
{
    AddCamera();
    EXPECT_EQ((Messages{"A OnPointerPress", "A OnPointerEnter", "A OnPointerOver"}), Frame(10, true, true));
    EXPECT_EQ((Messages{"A OnPointerDrag", "A OnPointerOver"}), Frame(10, false, true));
    EXPECT_EQ((Messages{"A OnPointerReleaseOverPressed", "A OnPointerRelease", "A OnPointerOver"}), Frame(10));
    EXPECT_EQ((Messages{"A OnPointerOver"}), Frame(10)) << "resting: over every frame, the press is over";
}

TEST_F(SendMouseEventsApi, ReleasingElsewhereSendsOnlyRelease)
{
    AddCamera();
    Frame(10, true, true);
    EXPECT_EQ((Messages{"A OnPointerRelease", "A OnPointerExit"}), Frame(150));
    EXPECT_EQ((Messages{}), Frame(150));
}

TEST_F(SendMouseEventsApi, MovingBetweenObjectsExitsBeforeEntering)
{
    AddCamera();
    Frame(10);
    EXPECT_EQ((Messages{"A OnPointerExit", "B OnPointerEnter", "B OnPointerOver"}), Frame(60));
}

TEST_F(SendMouseEventsApi, AMovedMouseTestsNoCameraForOnePass)
{
    AddCamera();
    Frame(10);
    CallMouseEntry("SetMouseMoved");
    EXPECT_TRUE(StaticsOf<SendMouseEvents>().s_MouseUsed);
    EXPECT_EQ((Messages{"A OnPointerExit"}), Frame(10));
    EXPECT_FALSE(StaticsOf<SendMouseEvents>().s_MouseUsed);
    EXPECT_EQ((Messages{"A OnPointerEnter", "A OnPointerOver"}), Frame(10));
}

TEST_F(SendMouseEventsApi, ALaterCameraThatHitsNothingClearsOnlyWhenItPaintsABackground)
{
    const struct
    {
        int32_t clearFlags;
        Messages second;
    } cases[] = {
        {1, {}},                  // skybox: hides A
        {2, {}},                  // solid colour: hides A
        {3, {"A OnPointerOver"}}, // depth only: A stays under the pointer
        {4, {"A OnPointerOver"}}, // nothing
    };
    for (const auto& c : cases)
    {
        SetUp();
        scene.cameras.clear();
        AddCamera();
        AddCamera({.clearFlags = c.clearFlags, .hitsNothing = true});
        Frame(10);
        EXPECT_EQ(c.second, Frame(10)) << "clear flags " << c.clearFlags;
    }
}

TEST_F(SendMouseEventsApi, CamerasThatCannotSeeThePointerAreSkipped)
{
    AddCamera({.rendersToTexture = true});
    EXPECT_EQ((Messages{}), Frame(10)) << "render-texture camera skipped";
    EXPECT_EQ((Messages{"A OnPointerEnter", "A OnPointerOver"}), Frame(10, false, false, 0)) << "used without the skip flag";

    scene.cameras.clear();
    AddCamera({.pixelRect = {0, 0, 60, 100}});
    EXPECT_EQ((Messages{"A OnPointerExit", "B OnPointerEnter", "B OnPointerOver"}), Frame(59.5f));
    EXPECT_EQ((Messages{"B OnPointerExit"}), Frame(60)) << "the maximum edge lies outside the rectangle";

    scene.cameras[0]->m_CachedPtr = nullptr;
    EXPECT_EQ((Messages{}), Frame(10)) << "destroyed camera";
}

TEST_F(SendMouseEventsApi, GuiLayerElementsAreHitWithoutAnEventMask)
{
    AddCamera({.eventMask = 0, .hasGuiLayer = true});
    EXPECT_EQ((Messages{"G OnPointerEnter", "G OnPointerOver"}), Frame(10)) << "no ray casts: A is not hit";
    EXPECT_EQ((Messages{"G OnPointerExit"}), Frame(60)) << "a layer that finds no element clears the hit";
}

TEST_F(SendMouseEventsApi, APointerOnADisplayIsTakenRelativeToIt)
{
    AddCamera();
    scene.relative = {10, 50, 0};
    EXPECT_EQ((Messages{"A OnPointerEnter", "A OnPointerOver"}), Frame(150)) << "the display's position, not the pointer's";
    scene.relative = {10, 50, 1};
    EXPECT_EQ((Messages{"A OnPointerExit"}), Frame(150)) << "another display than the camera's";
    scene.relative = {300, 50, 0};
    EXPECT_EQ((Messages{}), Frame(150)) << "beyond the screen's width";
}

TEST_F(SendMouseEventsApi, AFurtherDisplayIsMeasuredByItsOwnSize)
{
    Ref<System::Array<Display>> displays = System::Array<Display>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*displays)[i] = New<Display>(reinterpret_cast<void*>(intptr_t(i + 1)));
    StaticsOf<Display>().displays = displays;
    AddCamera({.targetDisplay = 1}); // the second display: 40 pixels wide, the screen 200
    scene.relative = {30, 50, 1};
    EXPECT_EQ((Messages{"A OnPointerEnter", "A OnPointerOver"}), Frame(150));
    scene.relative = {45, 50, 1};
    EXPECT_EQ((Messages{"A OnPointerExit"}), Frame(150)) << "beyond the second display's width, inside the screen's";
}

TEST_F(SendMouseEventsApi, CameraCacheIsReusedWhileTheCountStays)
{
    AddCamera();
    Frame(10);
    System::Array<Camera>* first = StaticsOf<SendMouseEvents>().m_Cameras.Get();
    Frame(10);
    EXPECT_EQ(first, StaticsOf<SendMouseEvents>().m_Cameras.Get());
    AddCamera();
    Frame(10);
    EXPECT_EQ(2, StaticsOf<SendMouseEvents>().m_Cameras->get_Length());
}

TEST_F(SendMouseEventsApi, HitsCountOnlyWithLiveTargetAndCamera)
{
    Ref<Camera> camera = AddCamera();
    using HitInfo = SendMouseEvents::HitInfo;
    EXPECT_TRUE(HitInfo::OperatorBool(HitInfo{scene.a.Get(), camera}));
    EXPECT_FALSE(HitInfo::OperatorBool(HitInfo{scene.a.Get(), nullptr}));
    EXPECT_TRUE(HitInfo::Compare(HitInfo{}, HitInfo{}));
    EXPECT_FALSE(HitInfo::Compare(HitInfo{scene.a.Get(), camera}, HitInfo{scene.b.Get(), camera}));
    HitInfo empty{};
    EXPECT_TRUE(ApiTests::RaisesExactly<System::NullReferenceException>([&] { empty.SendMessage(Str("OnPointerOver")); }));
}
} // namespace

namespace
{
TEST(PointerAndSnapshotLookups, TheEngineFindsItsEntryPointsByName)
{
    ManagedImage* core = ManagedClassImage(RederEngine::Object::ClassOf());
    const struct
    {
        const char* nameSpace;
        const char* className;
        const char* method;
    } names[] = {
        {"RederEngine", "SendMouseEvents", "DoSendMouseEvents"},
        {"RederEngine", "SendMouseEvents", "SetMouseMoved"},
        {"RederEngine.Profiling.Memory.Experimental", "MemoryProfiler", "PrepareMetadata"},
        {"RederEngine.Profiling.Memory.Experimental", "MemoryProfiler", "FinalizeSnapshot"},
    };
    for (const auto& name : names)
    {
        ManagedClass* klass = FindManagedClassInImage(core, name.nameSpace, name.className);
        ASSERT_NE(nullptr, klass) << name.className;
        EXPECT_NE(nullptr, FindManagedMethodByName(klass, name.method, -1)) << name.method;
    }
}
} // namespace
