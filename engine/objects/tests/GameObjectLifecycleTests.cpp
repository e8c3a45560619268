#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/modules/ModuleRegistration.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/tests/TransformTestSupport.h"

// Classes that the component rules name; the rules find them by name.
namespace lifecycle
{
class Camera : public Reder::Component
{
    REDER_DECLARE_CLASS(Camera, Reder::Component)
public:
    explicit Camera(MemLabelId label) : Reder::Component(label) {}
    bool GetEnabled() const override { return enabled; }
    bool enabled = true;
};
class FlareLayer : public Reder::Component
{
    REDER_DECLARE_CLASS(FlareLayer, Reder::Component)
public:
    explicit FlareLayer(MemLabelId label) : Reder::Component(label) {}
};
class GUILayer : public Reder::Component
{
    REDER_DECLARE_CLASS(GUILayer, Reder::Component)
public:
    explicit GUILayer(MemLabelId label) : Reder::Component(label) {}
};
class Renderer : public Reder::Component // abstract
{
    REDER_DECLARE_CLASS(Renderer, Reder::Component)
public:
    explicit Renderer(MemLabelId label) : Reder::Component(label) {}
};
class MeshRenderer : public Renderer
{
    REDER_DECLARE_CLASS(MeshRenderer, Renderer)
public:
    explicit MeshRenderer(MemLabelId label) : Renderer(label) {}
};
class SpriteRenderer : public Renderer
{
    REDER_DECLARE_CLASS(SpriteRenderer, Renderer)
public:
    explicit SpriteRenderer(MemLabelId label) : Renderer(label) {}
};
class BoxCollider : public Reder::Component
{
    REDER_DECLARE_CLASS(BoxCollider, Reder::Component)
public:
    explicit BoxCollider(MemLabelId label) : Reder::Component(label) {}
};
// Two classes that require each other.
class MutualA : public Reder::Component
{
    REDER_DECLARE_CLASS(MutualA, Reder::Component)
public:
    explicit MutualA(MemLabelId label) : Reder::Component(label) {}
};
class MutualB : public Reder::Component
{
    REDER_DECLARE_CLASS(MutualB, Reder::Component)
public:
    explicit MutualB(MemLabelId label) : Reder::Component(label) {}
};
// Stands for the RectTransform: a richer Transform that replaces a plain one.
class RichTransform : public Transform
{
    REDER_DECLARE_CLASS(RichTransform, Transform)
public:
    explicit RichTransform(MemLabelId label) : Transform(label) {}
};
class NeedsRenderer : public Reder::Component
{
    REDER_DECLARE_CLASS(NeedsRenderer, Reder::Component)
public:
    explicit NeedsRenderer(MemLabelId label) : Reder::Component(label) {}
};
} // namespace lifecycle
REDER_IMPLEMENT_CLASS(lifecycle::Camera, "Camera", "", 900101, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::FlareLayer, "FlareLayer", "", 900102, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::GUILayer, "GUILayer", "", 900103, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::Renderer, "Renderer", "", 900104, kTypeAbstract)
REDER_IMPLEMENT_CLASS(lifecycle::MeshRenderer, "MeshRenderer", "", 900105, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::SpriteRenderer, "SpriteRenderer", "", 900106, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::BoxCollider, "BoxCollider", "", 900107, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::MutualA, "MutualA", "", 900110, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::MutualB, "MutualB", "", 900111, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::RichTransform, "RichTransform", "", 900109, kTypeConcrete)
REDER_IMPLEMENT_CLASS(lifecycle::NeedsRenderer, "NeedsRenderer", "", 900108, kTypeConcrete)

namespace
{
using namespace lifecycle;

const RequiredComponentPair kTestModulePairs[] = {
    {"NeedsRenderer", "Renderer"}, {"NeedsRenderer", "NotRegistered"}, {"MutualA", "MutualB"}, {"MutualB", "MutualA"}};
const RequiredComponentList kTestModule = {kTestModulePairs, 4};

class GameObjectLifecycleTest : public TransformTest
{
protected:
    void RegisterTestClasses() override
    {
        TransformTest::RegisterTestClasses();
        Camera::RegisterClass("Test");
        FlareLayer::RegisterClass("Test");
        GUILayer::RegisterClass("Test");
        Renderer::RegisterClass("Test");
        MeshRenderer::RegisterClass("Test");
        SpriteRenderer::RegisterClass("Test");
        BoxCollider::RegisterClass("Test");
        NeedsRenderer::RegisterClass("Test");
        RichTransform::RegisterClass("Test");
        MutualA::RegisterClass("Test");
        MutualB::RegisterClass("Test");
    }
    void RegisterTestMessageCallbacks() override { RegisterTestComponentMessage(kOnTransformChildrenChanged); }
    void SetUp() override
    {
        TransformTest::SetUp();
        GetModuleRegistrationCallbacks().modules.push_back(&kTestModule);
    }
    void TearDown() override
    {
        GetModuleRegistrationCallbacks().modules.pop_back();
        TransformTest::TearDown();
    }

    template<class T>
    T* Add(GameObject& gameObject, core::string& error)
    {
        return static_cast<T*>(AddComponent(gameObject, TypeOf<T>(), nullptr, error));
    }
    static std::vector<const char*> ClassesOf(const GameObject& gameObject)
    {
        std::vector<const char*> names;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(gameObject.GetComponentAtIndex(i).GetType()->className);
        return names;
    }
    // A GameObject with nothing in it yet.
    static GameObject& NewBareGameObject(const char* name)
    {
        GameObject* gameObject = NewObject<GameObject>();
        gameObject->ResetToDefaults();
        gameObject->SetName(name);
        gameObject->AwakeAfterLoad(kAwakeAfterCreation);
        gameObject->Activate();
        return *gameObject;
    }
};

void ExpectSameNames(const std::vector<const char*>& actual, const std::vector<std::string>& expected)
{
    EXPECT_EQ(std::vector<std::string>(actual.begin(), actual.end()), expected);
}

TEST_F(GameObjectLifecycleTest, RequiredComponentsAreAddedFirst)
{
    GameObject& withTransform = NewTestGameObject("lens");
    core::string error;
    FlareLayer* flare = Add<FlareLayer>(withTransform, error);
    ASSERT_NE(flare, nullptr);
    EXPECT_TRUE(error.empty());
    ExpectSameNames(ClassesOf(withTransform), {"Transform", "Camera", "FlareLayer"});

    GameObject& bare = NewBareGameObject("bare");
    Reder::Component* camera = AddComponentByName(bare, "RederEngine.Camera", error);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetType(), TypeOf<Camera>());
    ExpectSameNames(ClassesOf(bare), {"Transform", "Camera"});
    EXPECT_NE(TransformOf(bare).GetHierarchy(), nullptr);

    GameObject& mutual = NewTestGameObject("mutual");
    Reder::Component* a = AddComponentByName(mutual, "MutualA", error);
    ExpectSameNames(ClassesOf(mutual), {"Transform", "MutualB", "MutualA"});
    EXPECT_EQ(a, mutual.QueryComponent<MutualA>());

    LogCapture log;
    GameObject* created = CreateGameObject("Hero", {"GUILayer", "Nope", "GameObject"});
    ExpectSameNames(ClassesOf(*created), {"Transform", "Camera", "GUILayer"});
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Can't add component because class 'Nope' doesn't exist!",
                                                        "Can't add component because 'GameObject' is not derived from Component."}));
    EXPECT_TRUE(created->IsActive());
}

TEST_F(GameObjectLifecycleTest, AddingIsRefusedByTheRules)
{
    GameObject& gameObject = NewTestGameObject("X");
    core::string error;
    ASSERT_NE(Add<Camera>(gameObject, error), nullptr);
    ASSERT_NE(Add<MeshRenderer>(gameObject, error), nullptr);
    struct Case
    {
        const TypeRecord* type;
        const char* error;
    };
    const Case cases[] = {
        {TypeOf<Camera>(), "Can't add component 'Camera' to X because such a component is already added to the game object!"},
        {TypeOf<Transform>(), "Can't add component 'Transform' to X because such a component is already added to the game object!"},
        {TypeOf<Renderer>(), "Can't add component 'Renderer' to X because such a component is already added to the game object!"},
        {TypeOf<SpriteRenderer>(), "Can't add component 'SpriteRenderer' to X because it conflicts with the existing 'MeshRenderer' derived component!"},
        {TypeOf<GameObject>(), "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        int32_t count = gameObject.GetComponentCount();
        EXPECT_EQ(AddComponent(gameObject, c.type, nullptr, error), nullptr);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(gameObject.GetComponentCount(), count);
    }

    GameObject& other = NewTestGameObject("Y");
    EXPECT_EQ(Add<Renderer>(other, error), nullptr);
    EXPECT_EQ(error, "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is derived from 'Renderer' instead.");
    EXPECT_EQ(Add<NeedsRenderer>(other, error), nullptr);
    EXPECT_EQ(error, "Adding component failed. Add required component of type 'MeshRenderer' or 'SpriteRenderer' to the game object 'Y' first.");
    ASSERT_NE(Add<BoxCollider>(other, error), nullptr);
    EXPECT_NE(Add<BoxCollider>(other, error), nullptr); // one of the classes allowed several times

    other.MarkBeingDestroyed();
    EXPECT_EQ(Add<BoxCollider>(other, error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
}

TEST_F(GameObjectLifecycleTest, AComponentOthersDependOnStays)
{
    GameObject& gameObject = NewTestGameObject("Eye");
    core::string error;
    ASSERT_NE(Add<GUILayer>(gameObject, error), nullptr);
    Camera& camera = *gameObject.QueryComponent<Camera>();
    EXPECT_FALSE(CanRemoveComponent(camera, error));
    EXPECT_EQ(error, "Can't remove Camera because GUILayer depends on it");
    LogCapture log;
    DestroyObjectIfAllowed(&camera);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Can't remove Camera because GUILayer depends on it"});
    EXPECT_EQ(gameObject.QueryComponent<Camera>(), &camera);

    // A second camera can stand in for the first.
    AddComponentUnchecked(gameObject, TypeOf<Camera>());
    EXPECT_TRUE(CanRemoveComponent(camera, error));
    EXPECT_TRUE(error.empty());
    InstanceID id = camera.GetInstanceID();
    DestroyObjectIfAllowed(&camera);
    EXPECT_FALSE(IsRegisteredInstanceID(id));
    ExpectSameNames(ClassesOf(gameObject), {"Transform", "GUILayer", "Camera"});
}

TEST_F(GameObjectLifecycleTest, TransformsAreNotDestroyedAlone)
{
    GameObject& gameObject = NewTestGameObject("Rock");
    Transform& transform = TransformOf(gameObject);
    LogCapture log;
    DestroyObjectIfAllowed(&transform);
    DestroyObjectIfAllowed(&transform, true);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Can't destroy Transform component of 'Rock'. If you want to destroy the game object, please call 'Destroy' "
                                        "on the game object instead. Destroying the transform component is not allowed.",
                                        "Can't destroy Transform component of 'Rock'. If you want to destroy the game object, please call 'Destroy' "
                                        "on the game object instead. Destroying the Transform component is not allowed."}));
    EXPECT_EQ(gameObject.GetTransform(), &transform);
}

TEST_F(GameObjectLifecycleTest, DestroyingAGameObjectTakesItsSubtree)
{
    GameObject& root = NewTestGameObject("root");
    TestComponent& listener = AddTestComponent(root, "listener");
    GameObject& child = NewChildGameObject("child", root);
    GameObject& grandchild = NewChildGameObject("grandchild", child);
    std::vector<InstanceID> doomed{child.GetInstanceID(), grandchild.GetInstanceID(), TransformOf(child).GetInstanceID(),
                                   TransformOf(grandchild).GetInstanceID(), AddTestComponent(grandchild, "c").GetInstanceID()};
    size_t blocks = GetTransformChangeDispatch().GetLiveHierarchies().size();
    listener.messages.clear();
    TransformHierarchy& block = *TransformOf(child).GetHierarchy();
    block.m_AccessHandles[TransformOf(grandchild).GetHierarchyIndex()] = 3;
    GetReleasedAccessHandles().clear();

    DestroyObjectIfAllowed(&child);
    EXPECT_EQ(GetReleasedAccessHandles().size(), 1u);
    EXPECT_EQ(GetReleasedAccessHandles()[0], 3);
    for (InstanceID id : doomed)
        EXPECT_FALSE(IsRegisteredInstanceID(id));
    EXPECT_EQ(TransformOf(root).GetChildrenCount(), 0);
    EXPECT_EQ(listener.messages.size(), 1u); // the father hears that its children changed
    ExpectBlockIsConsistent(TransformOf(root));
    EXPECT_EQ(GetTransformChangeDispatch().GetLiveHierarchies().size(), blocks);

    InstanceID rootID = root.GetInstanceID();
    DestroyObjectIfAllowed(&root);
    EXPECT_FALSE(IsRegisteredInstanceID(rootID));
    EXPECT_EQ(GetTransformChangeDispatch().GetLiveHierarchies().size(), blocks - 1);
}

TEST_F(GameObjectLifecycleTest, ATransformDestroyedWithoutTheRulesLeavesItsTree)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& child = NewChildGameObject("child", root);
    NewChildGameObject("grandchild", child);
    Transform& transform = TransformOf(child);
    child.RemoveComponentAtIndex(0);
    DestroyObject(&transform);
    EXPECT_EQ(TransformOf(root).GetChildrenCount(), 0);
    ExpectBlockIsConsistent(TransformOf(root));
}

TEST_F(GameObjectLifecycleTest, TheCoreModuleRegistersItsTable)
{
    ModuleRegistrationCallbacks registry;
    RegisterCoreModule(registry);
    ASSERT_EQ(registry.modules.size(), 1u);
    EXPECT_EQ(registry.modules[0], &GetCoreModuleRequiredComponents());
    InvokeCallbackArray(registry.initialize, &registry);
    EXPECT_TRUE(IsCoreModuleInitialized());
    InvokeCallbackArray(registry.secondStage, &registry);
    InvokeCallbackArray(registry.cleanup, &registry);
    EXPECT_FALSE(IsCoreModuleInitialized());
}

TEST_F(GameObjectLifecycleTest, DestroyRefusals)
{
    GameObject& gameObject = NewTestGameObject("Crate");
    TestComponent& component = AddTestComponent(gameObject, "c");
    LogCapture log;
    uint32_t previous = SetExecutionRestrictions(kRestrictImmediateDestroy);
    EXPECT_FALSE(CanDestroyObject(&component, false));
    EXPECT_FALSE(CanDestroyObject(&gameObject, false));
    SetExecutionRestrictions(previous);

    component.onDeactivate = [](TestComponent& self) {
        DestroyObjectIfAllowed(self.GetGameObjectPtr());
        DestroyObjectIfAllowed(&self);
    };
    gameObject.Deactivate(kDeactivateNormal);
    component.onDeactivate = nullptr;

    gameObject.MarkBeingDestroyed();
    EXPECT_FALSE(CanDestroyObject(&gameObject, false));
    EXPECT_FALSE(CanDestroyObject(&component, false));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks "
                                  "or OnValidate. You must use Destroy instead.",
                                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks "
                                  "or OnValidate. You must use Destroy instead.",
                                  "Cannot destroy GameObject while it is being activated or deactivated.",
                                  "Cannot destroy Component while GameObject is being activated or deactivated.",
                                  "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.",
                                  "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.",
                              }));
    EXPECT_EQ(log.Records()[0].instanceID, component.GetInstanceID());
    EXPECT_EQ(log.Records()[3].instanceID, gameObject.GetInstanceID());
    EXPECT_EQ(log.Records()[4].instanceID, 0);
    EXPECT_TRUE(CanDestroyObject(nullptr, false));

    Object* hidden = NewObject<TestComponent>();
    hidden->SetHideFlags(kHideFlagDontUnload);
    log.Clear();
    EXPECT_FALSE(CheckDestroyAllowedByHideFlags(hidden));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destroying object \"TestComponent\" is not allowed at this time."});
}

TEST_F(GameObjectLifecycleTest, AGameObjectWithoutTransformGetsOne)
{
    GameObject& gameObject = NewBareGameObject("naked");
    TestComponent* component = NewObject<TestComponent>();
    gameObject.AppendComponentUnattached(*component);
    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Transform component could not be found on game object. Adding one!"});
    EXPECT_EQ(log.Records()[0].instanceID, gameObject.GetInstanceID());
    ExpectSameNames(ClassesOf(gameObject), {"Transform", "TestComponent"});
    EXPECT_NE(TransformOf(gameObject).GetHierarchy(), nullptr);
}

TEST_F(GameObjectLifecycleTest, LoadedComponentListsAreRepaired)
{
    GameObject& gameObject = NewTestGameObject("loaded");
    GameObject& stranger = NewTestGameObject("stranger");
    TestComponent* twice = NewObject<TestComponent>();
    TestComponent* orphan = NewObject<TestComponent>();
    TestComponent* foreign = NewObject<TestComponent>();
    gameObject.AppendComponentUnattached(*twice);
    gameObject.AppendComponentUnattached(*twice);
    gameObject.AppendComponentUnattached(*orphan);
    orphan->SetGameObjectInternal(nullptr);
    gameObject.AppendComponentUnattached(*foreign);
    foreign->SetGameObjectInternal(&stranger);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Object GameObject (named 'loaded') has multiple entries of the same TestComponent component. Removing it!",
                                                        "Component (TestComponent) has a broken GameObject reference. Fixing!",
                                                        "Component (TestComponent) added to multiple GameObjects! Removing it!"}));
    ExpectSameNames(ClassesOf(gameObject), {"Transform", "TestComponent", "TestComponent"});
    EXPECT_EQ(orphan->GetGameObjectPtr(), &gameObject);

    // The foreign component's own GameObject learns about it.
    log.Clear();
    foreign->CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"CheckConsistency: GameObject does not reference component TestComponent. Fixing."});
    EXPECT_EQ(stranger.GetComponentIndex(foreign), 1);
}

TEST_F(GameObjectLifecycleTest, SeveralTransformsAreMergedIntoOne)
{
    GameObject& father = NewTestGameObject("father");
    GameObject& gameObject = NewChildGameObject("double", father);
    GameObject& child = NewChildGameObject("child", gameObject);
    Transform& first = TransformOf(gameObject);
    Transform* second = NewObject<Transform>();
    second->ResetToDefaults();
    gameObject.AppendComponentUnattached(*second);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."});
    ExpectSameNames(ClassesOf(gameObject), {"Transform"});
    EXPECT_EQ(gameObject.GetTransform(), &first);
    EXPECT_EQ(TransformOf(child).GetParent(), &first);
    EXPECT_EQ(first.GetParent(), &TransformOf(father));
    ExpectBlockIsConsistent(TransformOf(father));

    // Assets are left alone.
    GameObject& asset = NewTestGameObject("asset");
    Transform* extra = NewObject<Transform>();
    asset.AppendComponentUnattached(*extra);
    SetIsPersistent(&asset, true);
    log.Clear();
    asset.CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Prefab has multiple Transform components! Removing them automatically would not be safe."});
    EXPECT_EQ(asset.GetComponentCount(), 2);
    SetIsPersistent(&asset, false);
}

TEST_F(GameObjectLifecycleTest, ARicherTransformTakesThePlaceOfThePlainOne)
{
    GameObject& father = NewTestGameObject("father");
    GameObject& gameObject = NewChildGameObject("panel", father);
    GameObject& child = NewChildGameObject("child", gameObject);
    Transform& plain = TransformOf(gameObject);
    plain.SetLocalPosition(Vector3f(1, 2, 3));
    InstanceID plainID = plain.GetInstanceID();
    AddTestComponent(gameObject, "c");

    core::string error;
    RichTransform* rich = Add<RichTransform>(gameObject, error);
    ASSERT_NE(rich, nullptr);
    EXPECT_FALSE(IsRegisteredInstanceID(plainID));
    ExpectSameNames(ClassesOf(gameObject), {"RichTransform", "TestComponent"});
    EXPECT_EQ(rich->GetParent(), &TransformOf(father));
    EXPECT_EQ(TransformOf(child).GetParent(), rich);
    EXPECT_EQ(rich->GetLocalPosition(), Vector3f(1, 2, 3));
    ExpectBlockIsConsistent(*rich);

    // Loaded with both: the richer one stays, first, with the plain one's links and values.
    GameObject& loaded = NewChildGameObject("loaded", father);
    TransformOf(loaded).SetLocalPosition(Vector3f(4, 5, 6));
    GameObject& loadedChild = NewChildGameObject("loadedChild", loaded);
    RichTransform* second = NewObject<RichTransform>();
    second->ResetToDefaults();
    loaded.AppendComponentUnattached(*second);
    LogCapture log;
    loaded.CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObject has multiple Transform components! Merged into single one."});
    ExpectSameNames(ClassesOf(loaded), {"RichTransform"});
    EXPECT_EQ(second->GetParent(), &TransformOf(father));
    EXPECT_EQ(TransformOf(loadedChild).GetParent(), second);
    EXPECT_EQ(second->GetLocalPosition(), Vector3f(4, 5, 6));
    ExpectBlockIsConsistent(*second);
}

TEST_F(GameObjectLifecycleTest, QueriesWalkTheTree)
{
    GameObject& root = NewTestGameObject("A");
    GameObject& child = NewChildGameObject("B", root);
    GameObject& grandchild = NewChildGameObject("C", child);
    TestComponent& rootComponent = AddTestComponent(root, "root");
    TestComponent& childComponent = AddTestComponent(child, "child");
    TestComponent& grandchildComponent = AddTestComponent(grandchild, "grandchild");

    EXPECT_EQ(GetComponentInParent(grandchild, TypeOf<TestComponent>()), &grandchildComponent);
    EXPECT_EQ(GetComponentInParent(grandchild, TypeOf<Camera>()), nullptr);
    EXPECT_EQ(CountComponentsOfType(root, TypeOf<Reder::Component>()), 2);

    child.Deactivate(kDeactivateNormal);
    dynamic_array<Reder::Component*> found;
    GetComponentsInChildren(root, false, TypeOf<TestComponent>(), found);
    EXPECT_EQ(std::vector<Reder::Component*>(found.begin(), found.end()), std::vector<Reder::Component*>{&rootComponent});
    found.clear();
    GetComponentsInChildren(root, true, TypeOf<TestComponent>(), found);
    EXPECT_EQ(std::vector<Reder::Component*>(found.begin(), found.end()),
              (std::vector<Reder::Component*>{&rootComponent, &childComponent, &grandchildComponent}));

    EXPECT_EQ(GetObjectDisplayName(&root), "A (RederEngine.GameObject)");
    EXPECT_EQ(GetObjectDisplayName(nullptr), "null");
    EXPECT_EQ(GetSceneHierarchyPath(&root), "A");
    EXPECT_EQ(GetSceneHierarchyPath(&grandchildComponent), "A/B/C");
    EXPECT_EQ(GetSceneHierarchyPath(NewObject<TestComponent>()), "");
    EXPECT_EQ(FormatSceneHierarchyPath(&child), "Scene hierarchy path \"A/B\"");
    EXPECT_EQ(GetTransformOf(&childComponent), &TransformOf(child));
}

TEST_F(GameObjectLifecycleTest, BroadcastsSkipGameObjectsDestroyedOnTheWay)
{
    GameObject& first = NewTestGameObject("first");
    GameObject& second = NewTestGameObject("second");
    GameObject& asleep = NewTestGameObject("asleep", false);
    int deliveries = 0;
    AddTestComponent(first, "a").onMessage = [&](TestComponent&) {
        ++deliveries;
        DestroyObjectIfAllowed(&second);
    };
    AddTestComponent(second, "b").onMessage = [&](TestComponent&) {
        ++deliveries;
        DestroyObjectIfAllowed(&first);
    };
    AddTestComponent(asleep, "c").onMessage = [&](TestComponent&) { ++deliveries; };
    SendMessageToAllActiveGameObjects(kOnTransformChildrenChanged, MessageData());
    EXPECT_EQ(deliveries, 1);
}

TEST_F(GameObjectLifecycleTest, TheMainCameraIsTheFirstEnabledTaggedOne)
{
    core::string error;
    GameObject& untagged = NewTestGameObject("untagged");
    Add<Camera>(untagged, error);
    GameObject& disabled = NewTestGameObject("disabled", false);
    disabled.SetTag(5);
    disabled.Activate();
    Add<Camera>(disabled, error)->enabled = false;
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject& main = NewTestGameObject("main", false);
    main.SetTag(5);
    main.Activate();
    Camera* camera = Add<Camera>(main, error);
    EXPECT_EQ(FindMainCamera(), camera);
    dynamic_array<GameObject*> tagged;
    CollectActiveGameObjectsWithTag(5, tagged);
    EXPECT_EQ(tagged.size(), 2u);
}

TEST_F(GameObjectLifecycleTest, LoadingANewSceneKeepsObjectsOutsideScenes)
{
    GameObject& root = NewTestGameObject("root");
    NewChildGameObject("child", root);
    GameObject& kept = NewTestGameObject("kept");
    kept.SetHideFlags(kHideFlagDontSave);
    InstanceID keptID = kept.GetInstanceID();
    LogCapture log;
    DestroySceneObjectsOnLoad();
    dynamic_array<Object*> left;
    CollectObjectsOfType(TypeOf<GameObject>(), left, false);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetInstanceID(), keptID);
    EXPECT_EQ(log.ConsoleText().rfind("UnloadTime: ", 0), 0u);
}
} // namespace
