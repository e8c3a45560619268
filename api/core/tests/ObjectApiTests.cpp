// RederEngine.Object, GameObject, Component and Transform against recording doubles of the
// engine's internal calls.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "api/core/Debug.h"
#include "api/core/Display.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Transform.h"
#include "api/core/UnhandledExceptionHandler.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "api/core/tests/MathTestSupport.h"
#include "engine/scripting/bindings/GameObjectABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TransformABI.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
// A native engine object as the engine lays it out: dispatch pointer, then the instance ID.
struct FakeNative
{
    void* dispatch;
    int32_t instanceID;
};

// What the doubles received and what they answer.
struct Engine
{
    static inline int offsetCalls = 0;
    static inline std::vector<std::string> calls;
    static inline float lastDelay = -1.0f;
    static inline int lastFlag = -1;
    static inline System::Object* lastObject = nullptr;
    static inline System::Object* cloneAnswer = nullptr;
    static inline System::Object* arrayAnswer = nullptr;
    static inline System::Object* componentAnswer = nullptr;
    static inline std::vector<int> lastFlags;
    // The transform's state.
    static inline Quaternion rotation{0, 0, 0, 1};
    static inline Quaternion localRotation{0, 0, 0, 1};
    static inline int childCount = 0;
    static inline System::Object* parent = nullptr;
    // The rect transform's state.
    static inline Vector2 anchorMin{}, anchorMax{}, anchoredPosition{}, sizeDelta{}, pivot{};
    static inline Rect rect{};

    static void Reset()
    {
        calls.clear();
        lastDelay = -1.0f;
        lastFlag = -1;
        lastObject = cloneAnswer = arrayAnswer = componentAnswer = nullptr;
        lastFlags.clear();
        rotation = localRotation = {0, 0, 0, 1};
        childCount = 0;
        parent = nullptr;
        anchorMin = anchorMax = anchoredPosition = sizeDelta = pivot = {};
        rect = {};
    }
};

FakeNative g_ObjectNative{nullptr, 4711};

// Through the shared forwarder, so other files may answer the same calls.
template<class Call>
void EnterDouble(typename Call::Function* function)
{
    ApiTests::AnsweredInternalCall<Call>::Enter(function);
}

void InstallObjectEngineDoubles()
{
    EnterDouble<icall::Object_GetOffsetOfInstanceIDInCPlusPlusObject>([] { return ++Engine::offsetCalls, 8; });
    EnterDouble<icall::Object_Destroy>([](System::Object* o, float t) { Engine::lastObject = o, Engine::lastDelay = t, Engine::calls.push_back("Destroy"); });
    EnterDouble<icall::Object_DestroyImmediate>([](System::Object* o, bool a) { Engine::lastObject = o, Engine::lastFlag = a, Engine::calls.push_back("DestroyImmediate"); });
    EnterDouble<icall::Object_Internal_CloneSingle>([](System::Object*) { return Engine::calls.push_back("CloneSingle"), Engine::cloneAnswer; });
    EnterDouble<icall::Object_Internal_CloneSingleWithParent>(
        [](System::Object*, System::Object*, bool) { return Engine::calls.push_back("CloneSingleWithParent"), Engine::cloneAnswer; });
    EnterDouble<icall::Object_Internal_InstantiateSingle_Injected>(
        [](System::Object*, const icall::Vector3ABI*, const icall::QuaternionABI*) { return Engine::calls.push_back("InstantiateSingle"), Engine::cloneAnswer; });
    EnterDouble<icall::Object_FindObjectsOfType>([](System::Object*) { return Engine::arrayAnswer; });

    EnterDouble<icall::GameObject_Internal_CreateGameObject>([](System::Object* self, ManagedStringRef name) {
        static_cast<Object*>(self)->m_CachedPtr = &g_ObjectNative;
        Engine::calls.push_back(name.Get() ? "Create " + std::string(name.ToCoreString().c_str()) : std::string("Create null"));
    });
    EnterDouble<icall::GameObject_Internal_AddComponentWithType>([](System::Object*, System::Object*) {
        Engine::calls.push_back("AddComponent");
        return Engine::componentAnswer;
    });
    EnterDouble<icall::GameObject_GetComponentFastPath>([](System::Object*, System::Object*, void* slotEnd) {
        static_cast<System::Object**>(slotEnd)[-1] = Engine::componentAnswer;
    });
    EnterDouble<icall::GameObject_GetComponentInParent>([](System::Object*, System::Object*) { return Engine::componentAnswer; });
    EnterDouble<icall::GameObject_GetComponentsInternal>(
        [](System::Object*, System::Object*, bool typed, bool recursive, bool inactive, bool parents, System::Object* list) {
            Engine::lastFlags = {typed, recursive, inactive, parents};
            Engine::lastObject = list;
            return list ? nullptr : Engine::arrayAnswer;
        });
    EnterDouble<icall::GameObject_SendMessage>([](System::Object*, ManagedStringRef, System::Object*, int32_t options) { Engine::lastFlag = options; });
    EnterDouble<icall::Component_get_gameObject>([](System::Object*) { return Engine::componentAnswer; });

    EnterDouble<icall::Transform_get_rotation_Injected>([](System::Object*, icall::QuaternionABI* r) { *r = std::bit_cast<icall::QuaternionABI>(Engine::rotation); });
    EnterDouble<icall::Transform_set_rotation_Injected>([](System::Object*, const icall::QuaternionABI* r) { Engine::rotation = std::bit_cast<Quaternion>(*r); });
    EnterDouble<icall::Transform_get_localRotation_Injected>(
        [](System::Object*, icall::QuaternionABI* r) { *r = std::bit_cast<icall::QuaternionABI>(Engine::localRotation); });
    EnterDouble<icall::Transform_set_localRotation_Injected>(
        [](System::Object*, const icall::QuaternionABI* r) { Engine::localRotation = std::bit_cast<Quaternion>(*r); });
    EnterDouble<icall::Transform_get_childCount>([](System::Object*) { return Engine::childCount; });
    EnterDouble<icall::Transform_SetParent>([](System::Object*, System::Object*, bool stays) { return Engine::lastFlag = stays, Engine::calls.push_back("SetParent"), true; });
    EnterDouble<icall::Transform_GetParent>([](System::Object*) { return Engine::parent; });
#define REDER_RECT_DOUBLES(Property)                                                                                                                   \
    EnterDouble<icall::RectTransform_get_##Property##_Injected>(                                                                                       \
        [](System::Object*, icall::Vector2ABI* v) { *v = std::bit_cast<icall::Vector2ABI>(Engine::Property); });                                      \
    EnterDouble<icall::RectTransform_set_##Property##_Injected>([](System::Object*, const icall::Vector2ABI* v) { Engine::Property = std::bit_cast<Vector2>(*v); })
    REDER_RECT_DOUBLES(anchorMin);
    REDER_RECT_DOUBLES(anchorMax);
    REDER_RECT_DOUBLES(anchoredPosition);
    REDER_RECT_DOUBLES(sizeDelta);
    REDER_RECT_DOUBLES(pivot);
#undef REDER_RECT_DOUBLES
    EnterDouble<icall::RectTransform_get_rect_Injected>([](System::Object*, icall::RectABI* r) { *r = std::bit_cast<icall::RectABI>(Engine::rect); });
}

class ObjectApi : public testing::Test
{
protected:
    void SetUp() override
    {
        MathTests::MathEngineSide::Install();
        InstallObjectEngineDoubles();
        ApiTests::EngineSide::Install();
        ApiTests::EngineSide::Reset();
        Engine::Reset();
    }
    static Ref<Object> Alive(FakeNative& native)
    {
        Ref<Object> object = New<Object>();
        object->m_CachedPtr = &native;
        return object;
    }
    template<class E, class F>
    static bool Raises(F&& call)
    {
        try
        {
            call();
        }
        catch (const ThrownException& thrown)
        {
            return thrown.As<E>().Get() != nullptr;
        }
        return false;
    }
};

bool QuaternionNear(Quaternion a, Quaternion b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f && std::fabs(a.w - b.w) < 1e-5f;
}

TEST_F(ObjectApi, ADestroyedObjectEqualsNullYetStaysItself)
{
    FakeNative native{};
    Ref<Object> x = Alive(native);
    Ref<Object> y = Alive(native);
    EXPECT_FALSE(Object::OperatorEquals(x, nullptr));
    EXPECT_TRUE(Object::OperatorBool(x));
    EXPECT_FALSE(x->Equals(nullptr)) << "an alive object is not null";
    x->m_CachedPtr = nullptr;
    y->m_CachedPtr = nullptr;
    EXPECT_TRUE(Object::OperatorEquals(x, nullptr));
    EXPECT_FALSE(Object::OperatorNotEquals(x, nullptr));
    EXPECT_FALSE(Object::OperatorBool(x));
    EXPECT_FALSE(static_cast<bool>(x));
    EXPECT_TRUE(x == nullptr);
    EXPECT_TRUE(Object::OperatorEquals(x, x));
    EXPECT_TRUE(x->Equals(nullptr));
    EXPECT_TRUE(x->Equals(x.Get()));
    EXPECT_FALSE(Object::OperatorEquals(x, y)) << "two destroyed objects stay distinct";
    EXPECT_TRUE(Object::OperatorEquals(y, nullptr));
    EXPECT_TRUE(Object::OperatorEquals(nullptr, nullptr));
    EXPECT_FALSE(x->Equals(Str("x").Get()));
    EXPECT_FALSE(Alive(native)->Equals(Str("x").Get()));
}

TEST_F(ObjectApi, TheInstanceIdIsReadFromTheNativeObjectAskingTheOffsetOnce)
{
    EXPECT_EQ(0, New<Object>()->GetInstanceID()) << "unbound";
    FakeNative native{nullptr, 4711};
    Ref<Object> object = Alive(native);
    const int before = Engine::offsetCalls;
    EXPECT_EQ(4711, object->GetInstanceID());
    native.instanceID = -3;
    EXPECT_EQ(-3, object->GetInstanceID());
    EXPECT_LE(Engine::offsetCalls - before, 1);
    EXPECT_EQ(8, StaticsOf<Object>().s_InstanceIDOffset);
    object->m_CachedPtr = nullptr;
    EXPECT_EQ(0, object->GetInstanceID()) << "destroyed";
}

TEST_F(ObjectApi, DestroyFormsPassTheirDefaults)
{
    FakeNative native{};
    Ref<Object> object = Alive(native);
    Object::Destroy(object);
    EXPECT_EQ(0.0f, Engine::lastDelay);
    EXPECT_EQ(object.Get(), Engine::lastObject);
    Object::DestroyImmediate(object);
    EXPECT_EQ(0, Engine::lastFlag);
    EXPECT_NO_THROW(Object::Destroy(nullptr)) << "the engine ignores null";
}

TEST_F(ObjectApi, InstantiateChecksItsSourceAndTheClone)
{
    FakeNative native{};
    Ref<Object> clone = Alive(native);
    Engine::cloneAnswer = clone.Get();
    Ref<ScriptableObject> asset = New<ScriptableObject>();
    asset->m_CachedPtr = &native;

    EXPECT_TRUE(Raises<System::ArgumentException>([&] { Object::Instantiate(asset, Vector3{}, Quaternion{0, 0, 0, 1}); }));
    EXPECT_TRUE(Engine::calls.empty()) << "refused before the engine";
    EXPECT_EQ(clone.Get(), Object::Instantiate(asset).Get());
    EXPECT_TRUE(Raises<System::ArgumentException>([&] { Object::Instantiate(nullptr); }));

    Ref<Transform> destroyedParent = New<Transform>();
    Engine::calls.clear();
    Object::Instantiate(asset, nullptr, true);
    Object::Instantiate(asset, destroyedParent, true);
    EXPECT_EQ((std::vector<std::string>{"CloneSingle", "CloneSingle"}), Engine::calls) << "a null or destroyed parent is the plain form";

    clone->m_CachedPtr = nullptr;
    EXPECT_TRUE(Raises<RederException>([&] { Object::Instantiate(asset); })) << "destroyed by its own Awake";
}

// A class whose module is not loaded yet: no record until the test "loads" it.
struct LateClass
{
    static inline ManagedClass* loaded = nullptr;
    static ManagedClass* ClassOf() { return loaded; }
};

TEST_F(ObjectApi, TypeOfAClassWithoutItsModuleIsFoundOnceTheModuleLoads)
{
    EXPECT_EQ(nullptr, TypeOfClass<LateClass>().Get());
    LateClass::loaded = GameObject::ClassOf();
    EXPECT_EQ(TypeOfClass<GameObject>().Get(), TypeOfClass<LateClass>().Get());
    EXPECT_NE(nullptr, TypeOfClass<LateClass>().Get());
    LateClass::loaded = nullptr;
}

TEST_F(ObjectApi, FindObjectOfTypeGivesTheFirstOrNull)
{
    Ref<System::Type> type = TypeOfClass<GameObject>();
    Engine::arrayAnswer = System::Array<Object>::New(0).Get();
    EXPECT_EQ(nullptr, Object::FindObjectOfType(type).Get());
    Ref<System::Array<Object>> found = System::Array<Object>::New(2);
    Ref<Object> first = New<Object>();
    (*found)[0] = first;
    Engine::arrayAnswer = found.Get();
    EXPECT_EQ(first.Get(), Object::FindObjectOfType(type).Get());
    Engine::arrayAnswer = nullptr;
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { Object::FindObjectOfType(type); })) << "no array from the engine";
}

TEST_F(ObjectApi, GameObjectConstructionAndComponentLookups)
{
    Ref<GameObject> plain = New<GameObject>();
    EXPECT_EQ((std::vector<std::string>{"Create null"}), Engine::calls) << "the engine names it";
    EXPECT_TRUE(static_cast<bool>(plain));

    Engine::calls.clear();
    EXPECT_TRUE(Raises<System::NullReferenceException>([] { New<GameObject>(Str("Hero"), Ref<System::Array<System::Type>>()); }));
    EXPECT_EQ((std::vector<std::string>{"Create Hero"}), Engine::calls) << "the object exists before the list is read";

    EXPECT_EQ(nullptr, plain->GetComponent<Transform>().Get()) << "a miss is null, no exception";
    Ref<Transform> transform = New<Transform>();
    Engine::componentAnswer = transform.Get();
    EXPECT_EQ(transform.Get(), plain->GetComponent<Transform>().Get());
    EXPECT_EQ(nullptr, plain->AddComponent<RectTransform>().Get()) << "a result that is not a T converts to null";
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { plain->GetComponentInParent<RectTransform>(); }));

    Engine::arrayAnswer = System::Array<Transform>::New(0).Get();
    Ref<System::Array<Transform>> none = plain->GetComponents<Transform>();
    ASSERT_NE(nullptr, none.Get());
    EXPECT_EQ(0, none->get_Length());
    EXPECT_EQ((std::vector<int>{1, 0, 1, 0}), Engine::lastFlags);
    Ref<System::Collections::Generic::List<Transform>> list = New<System::Collections::Generic::List<Transform>>();
    plain->GetComponentsInParent<Transform>(false, list);
    EXPECT_EQ((std::vector<int>{1, 1, 0, 1}), Engine::lastFlags);
    EXPECT_EQ(list.Get(), Engine::lastObject) << "the given list is filled";

    plain->SendMessage(Str("Hit"), nullptr);
    EXPECT_EQ(0, Engine::lastFlag);

    Engine::componentAnswer = nullptr;
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { transform->GetComponent(TypeOfClass<Transform>()); })) << "no game object";
}

TEST_F(ObjectApi, RotateByEulerInBothFrames)
{
    const Quaternion e{0.0f, 0.38268343f, 0.0f, 0.92387953f};  // 45 degrees about y
    const Quaternion r{0.25881905f, 0.0f, 0.0f, 0.96592583f}; // 30 degrees about x
    MathTests::MathEngineSide::rotationAnswer = e;
    Ref<Transform> transform = New<Transform>();

    Engine::localRotation = r;
    transform->RotateByEuler(Vector3{0, 45, 0});
    EXPECT_TRUE(QuaternionNear(r * e, Engine::localRotation)) << "local frame post-multiplies";

    // The math double answers the Euler and the inverse call alike: E = inverse(R) keeps the
    // world-frame arithmetic real.
    const Quaternion inverse{-r.x, -r.y, -r.z, r.w};
    MathTests::MathEngineSide::rotationAnswer = inverse;
    Engine::rotation = r;
    transform->RotateByEuler(Vector3{-30, 0, 0}, RotationFrame::WorldFrame);
    EXPECT_TRUE(QuaternionNear(inverse * r, Engine::rotation)) << "world frame pre-multiplies";
}

TEST_F(ObjectApi, LocalEulerDegreesWrapOnlyBeyondTheTolerance)
{
    Ref<Transform> transform = New<Transform>();
    MathTests::MathEngineSide::eulerAnswer = Vector3{-10.0f * Quaternion::kDegreesToRadians, -0.001f * Quaternion::kDegreesToRadians, 0.0f};
    const Vector3 degrees = transform->get_localEulerDegrees();
    EXPECT_NEAR(350.0f, degrees.x, 1e-3f);
    EXPECT_NEAR(-0.001f, degrees.y, 1e-5f);
}

TEST_F(ObjectApi, ChildEnumeratorOverNoChildren)
{
    Ref<Transform> transform = New<Transform>();
    Ref<Transform::ChildEnumerator> children = transform->GetChildEnumerator();
    EXPECT_EQ(-1, children->childIndex);
    EXPECT_FALSE(children->MoveNext());
    EXPECT_EQ(0, children->childIndex);
    children->Reset();
    EXPECT_EQ(-1, children->childIndex);
}

TEST_F(ObjectApi, ParentSetterWarnsOnlyForRectTransforms)
{
    New<Transform>()->set_parent(nullptr);
    EXPECT_TRUE(ApiTests::EngineSide::logEntries.empty());
    EXPECT_EQ(1, Engine::lastFlag) << "world position stays";
    Ref<RectTransform> rect = New<RectTransform>();
    rect->set_parent(nullptr);
    ASSERT_EQ(1u, ApiTests::EngineSide::logEntries.size());
    EXPECT_EQ('2', ApiTests::EngineSide::logEntries[0][0]) << "a warning";
    EXPECT_EQ(rect.Get(), ApiTests::EngineSide::lastLogContext);
    EXPECT_EQ((std::vector<std::string>{"SetParent", "SetParent"}), Engine::calls) << "re-parented either way";

    Debug::get_logger()->set_filter(LogType::Error);
    rect->set_parent(nullptr);
    Debug::get_logger()->set_filter(LogType::Log);
    EXPECT_EQ(1u, ApiTests::EngineSide::logEntries.size()) << "the warning goes through the script logger's filter";
    EXPECT_TRUE(Raises<System::ArgumentNullException>([] { New<Transform>()->FindByPath(nullptr); }));
}

TEST_F(ObjectApi, RectTransformEdgesFollowTheirFormulas)
{
    Ref<RectTransform> rect = New<RectTransform>();
    Engine::pivot = {0.5f, 0.5f};
    Engine::sizeDelta = {100, 50};
    rect->set_offsetMin({-40, -25});
    EXPECT_EQ(90.0f, Engine::sizeDelta.x);
    EXPECT_EQ(50.0f, Engine::sizeDelta.y);
    EXPECT_EQ(5.0f, Engine::anchoredPosition.x);
    EXPECT_EQ(0.0f, Engine::anchoredPosition.y);

    rect->SetInsetAndSizeFromParentEdge(2, 10, 30);
    EXPECT_EQ(1.0f, Engine::anchorMin.y);
    EXPECT_EQ(1.0f, Engine::anchorMax.y);
    EXPECT_EQ(30.0f, Engine::sizeDelta.y);
    EXPECT_EQ(-25.0f, Engine::anchoredPosition.y);
    EXPECT_EQ(90.0f, Engine::sizeDelta.x) << "the other axis stays";

    Engine::parent = New<Transform>().Get();
    Engine::anchorMax = {1, 1};
    Engine::rect = {0, 0, 400, 300};
    rect->SetSizeWithCurrentAnchors(0, 70);
    EXPECT_EQ(70.0f, Engine::sizeDelta.x) << "a plain parent has no size";
    EXPECT_TRUE(Raises<System::IndexOutOfRangeException>([&] { rect->SetSizeWithCurrentAnchors(2, 70); }));
}

TEST_F(ObjectApi, LocalCornersNeedFourElementsAndWriteOnlyThose)
{
    Ref<RectTransform> rect = New<RectTransform>();
    Engine::rect = {-10, -5, 20, 10};
    rect->GetLocalCorners(System::Array<Vector3>::New(3));
    rect->GetLocalCorners(nullptr);
    EXPECT_EQ(2u, ApiTests::EngineSide::logEntries.size());
    Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(5);
    (*corners)[4] = Vector3{7, 7, 7};
    rect->GetLocalCorners(corners);
    const float expected[5][3] = {{-10, -5, 0}, {-10, 5, 0}, {10, 5, 0}, {10, -5, 0}, {7, 7, 7}};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i][0], (*corners)[i].x) << i;
        EXPECT_EQ(expected[i][1], (*corners)[i].y) << i;
        EXPECT_EQ(expected[i][2], (*corners)[i].z) << i;
    }
}
} // namespace

namespace
{
TEST_F(ObjectApi, CornerErrorsGoThroughTheScriptLogger)
{
    Ref<RectTransform> rect = New<RectTransform>();
    Ref<ScriptLogger> logger = Debug::get_logger();
    logger->set_enabled(false);
    rect->GetWorldCorners(nullptr);
    logger->set_enabled(true);
    EXPECT_TRUE(ApiTests::EngineSide::logEntries.empty()) << "a disabled logger drops it";
    rect->GetWorldCorners(nullptr);
    EXPECT_EQ(1u, ApiTests::EngineSide::logEntries.size());
}

TEST_F(ObjectApi, ReapplySubscribersOnSeveralThreadsLoseNoHandler)
{
    constexpr int kThreads = 4, kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            AttachCurrentThreadToManagedHeap();
            for (int i = 0; i < kEach; ++i)
                RectTransform::add_reapplyDrivenProperties(RectTransform::ReapplyDrivenProperties::FromLambda([](Ref<RectTransform>) {}));
            DetachCurrentThreadFromManagedHeap();
        });
    for (std::thread& thread : threads)
        thread.join();
    Ref<RectTransform::ReapplyDrivenProperties>& event = StaticsOf<RectTransform>().reapplyDrivenProperties;
    EXPECT_EQ(kThreads * kEach, event->GetInvocationList()->get_Length());
    event = nullptr;
}

TEST_F(ObjectApi, AReapplySubscriptionOfAnotherDelegateClassIsRefused)
{
    using Other = RederEngine::Display::DisplaysUpdatedDelegate;
    Ref<Other> other = Other::FromLambda([] {});
    // What a reflection call with a mistyped argument hands over.
    Ref<RectTransform::ReapplyDrivenProperties> mistyped(reinterpret_cast<RectTransform::ReapplyDrivenProperties*>(other.Get()));
    EXPECT_TRUE(Raises<System::InvalidCastException>([&] { RectTransform::add_reapplyDrivenProperties(mistyped); }));
    EXPECT_EQ(nullptr, StaticsOf<RectTransform>().reapplyDrivenProperties.Get());
}
} // namespace
