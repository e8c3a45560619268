#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/tests/TransformTestSupport.h"

// The tests' scenes only keep their root lists.
class Scene
{
public:
    std::vector<Transform*> roots;
    uint64_t cullingMask = 0;
};

namespace
{
// Records the parenting messages as "message gameObject".
class ParentingListener : public Reder::Component
{
    REDER_DECLARE_CLASS(ParentingListener, Reder::Component)
public:
    explicit ParentingListener(MemLabelId label) : Reder::Component(label) {}
    void OnBefore(const MessageData&) { Record("before"); }
    void OnParentChanged(const MessageData&) { Record("parent"); }
    void OnChildrenChanged(const MessageData&) { Record("children"); }
    void Record(const char* what) { s_Events.push_back(std::string(what) + " " + GetName()); }

    static std::vector<std::string> s_Events;
};
REDER_IMPLEMENT_CLASS(ParentingListener, "ParentingListener", "", 900020, kTypeConcrete)
std::vector<std::string> ParentingListener::s_Events;

class TransformParentingTest : public TransformTest
{
protected:
    void RegisterTestClasses() override
    {
        TransformTest::RegisterTestClasses();
        ParentingListener::RegisterClass("Test");
    }
    void RegisterTestMessageCallbacks() override
    {
        RegisterMessageMethod<ParentingListener, &ParentingListener::OnBefore>(kOnBeforeTransformParentChanged);
        RegisterMessageMethod<ParentingListener, &ParentingListener::OnParentChanged>(kOnTransformParentChanged);
        RegisterMessageMethod<ParentingListener, &ParentingListener::OnChildrenChanged>(kOnTransformChildrenChanged);
        RegisterTestComponentMessage(kOnTransformChildrenChanged);
    }
    void SetUp() override
    {
        TransformTest::SetUp();
        ParentingListener::s_Events.clear();
    }

    // A GameObject that records the parenting messages it gets.
    GameObject& Listening(const char* name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = parent != nullptr ? NewChildGameObject(name, *parent) : NewTestGameObject(name);
        gameObject.AddComponentToList(*NewObject<ParentingListener>());
        return gameObject;
    }
    static std::vector<std::string>& Events() { return ParentingListener::s_Events; }
};

TEST_F(TransformParentingTest, CyclesAndNoChangesAreAnsweredWithoutMessages)
{
    GameObject& root = Listening("root");
    GameObject& child = Listening("child", &root);
    GameObject& grandchild = Listening("grandchild", &child);
    Events().clear();
    LogCapture log;
    EXPECT_FALSE(TransformOf(child).SetParent(&TransformOf(child)));
    EXPECT_FALSE(TransformOf(child).SetParent(&TransformOf(grandchild)));
    EXPECT_TRUE(TransformOf(child).SetParent(&TransformOf(root)));
    EXPECT_TRUE(TransformOf(root).SetParent(nullptr));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(TransformOf(grandchild).GetParent(), &TransformOf(child));
    ExpectBlockIsConsistent(TransformOf(root));
}

TEST_F(TransformParentingTest, ReparentingTellsTheSubtreeAndBothFathers)
{
    GameObject& oldFather = Listening("old");
    GameObject& newFather = Listening("new");
    GameObject& child = Listening("child", &oldFather);
    Listening("grandchild", &child);
    Events().clear();
    ASSERT_TRUE(TransformOf(child).SetParent(&TransformOf(newFather)));
    EXPECT_EQ(Events(), (std::vector<std::string>{"before child", "before grandchild", "parent child", "parent grandchild", "children old",
                                                  "children new"}));
    ExpectBlockIsConsistent(TransformOf(oldFather));
    ExpectBlockIsConsistent(TransformOf(newFather));
}

TEST_F(TransformParentingTest, TheReceivingBlockGrowsToTwiceTheNeed)
{
    GameObject& source = NewTestGameObject("source");
    GameObject& moved = NewChildGameObject("moved", source);
    for (const char* name : {"m1", "m2", "m3"})
        NewChildGameObject(name, moved);
    for (const char* name : {"s1", "s2", "s3", "s4", "s5"})
        NewChildGameObject(name, source);
    GameObject& target = NewTestGameObject("target");
    for (const char* name : {"t1", "t2", "t3"})
        NewChildGameObject(name, target);
    TransformOf(source).RebuildTransformHierarchy();
    TransformOf(target).RebuildTransformHierarchy();
    ASSERT_EQ(TransformOf(source).GetHierarchy()->m_Capacity, 10u);
    ASSERT_EQ(TransformOf(target).GetHierarchy()->m_Capacity, 4u);

    TransformOf(moved).SetParent(&TransformOf(target));
    TransformHierarchy& sourceBlock = *TransformOf(source).GetHierarchy();
    EXPECT_EQ(TransformOf(target).GetHierarchy()->m_Capacity, 16u);
    EXPECT_EQ(sourceBlock.m_Capacity, 10u);
    EXPECT_EQ(CountFreeEntries(sourceBlock), 4u);
    ExpectBlockIsConsistent(TransformOf(source));
    ExpectBlockIsConsistent(TransformOf(target));

    // Back to a root of its own: a block of exactly its size.
    TransformOf(moved).SetParent(nullptr);
    EXPECT_EQ(TransformOf(moved).GetHierarchy()->m_Capacity, 4u);
    ExpectBlockIsConsistent(TransformOf(moved));
    ExpectBlockIsConsistent(TransformOf(target));
}

TEST_F(TransformParentingTest, TheWorldPoseStaysOnlyWhenAsked)
{
    Transform& parent = TransformOf(NewTestGameObject("parent"));
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    parent.SetLocalRotation(EulerToQuaternion(Vector3f(0, kHalfPI, 0)));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    Quaternionf rotation = EulerToQuaternion(Vector3f(0.3f, 0.2f, 0.1f));

    Transform& kept = TransformOf(NewTestGameObject("kept"));
    kept.SetLocalPosition(Vector3f(1, 2, 3));
    kept.SetLocalRotation(rotation);
    kept.SetParent(&parent, true);
    Vector3f position = kept.GetPosition();
    EXPECT_NEAR(position.x, 1, 1e-4f);
    EXPECT_NEAR(position.y, 2, 1e-4f);
    EXPECT_NEAR(position.z, 3, 1e-4f);
    EXPECT_NEAR(std::fabs(Dot(kept.GetRotation(), rotation)), 1.0f, 1e-5f);
    EXPECT_NEAR(kept.GetLossyScale().y, 1.0f, 1e-4f);

    Transform& local = TransformOf(NewTestGameObject("local"));
    local.SetLocalPosition(Vector3f(1, 2, 3));
    local.SetLocalRotation(rotation);
    local.SetParent(&parent, false);
    EXPECT_EQ(local.GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(local.GetLocalRotation(), rotation);
    EXPECT_NEAR(local.GetPosition().x, 10 + 2 * 3, 1e-4f); // +z of the child is +x of the parent

    Transform& mirror = TransformOf(NewTestGameObject("mirror"));
    mirror.SetLocalScale(Vector3f(-1, 1, 1));
    Transform& mirrored = TransformOf(NewTestGameObject("mirrored"));
    mirrored.SetLocalPosition(Vector3f(1, 2, 3));
    mirrored.SetLocalRotation(rotation);
    mirrored.SetParent(&mirror, true);
    EXPECT_NEAR(mirrored.GetPosition().x, 1, 1e-5f);
    EXPECT_NEAR(std::fabs(Dot(mirrored.GetRotation(), rotation)), 1.0f, 1e-5f);
    EXPECT_NEAR(mirrored.GetLossyScale().x, 1.0f, 1e-5f);
}

TEST_F(TransformParentingTest, SiblingOrderMovesWholeRuns)
{
    GameObject& father = Listening("father");
    std::vector<Transform*> children;
    for (const char* name : {"a", "b", "c"})
    {
        GameObject& child = NewChildGameObject(name, father);
        NewChildGameObject("leaf", child);
        children.push_back(&TransformOf(child));
    }
    ScopedHierarchySystem childrenChanged("children", kHierarchyChangeChildren);
    childrenChanged.Interest(TransformOf(father));
    Events().clear();

    children[0]->SetSiblingIndex(0); // already first: nothing at all
    EXPECT_TRUE(Events().empty());
    children[2]->SetSiblingIndex(2147483647); // already last: re-inserted and announced
    EXPECT_EQ(Events(), std::vector<std::string>{"children father"});
    EXPECT_EQ(childrenChanged.calls.size(), 1u);

    children[0]->SetSiblingIndex(2147483647);
    EXPECT_EQ(children[0]->GetSiblingIndex(), 2);
    EXPECT_EQ(children[1]->GetSiblingIndex(), 0);
    ExpectBlockIsConsistent(TransformOf(father));
    children[0]->SetSiblingIndex(-3); // scripts may pass anything: below 0 is the first place
    EXPECT_EQ(children[0]->GetSiblingIndex(), 0);
    ExpectBlockIsConsistent(TransformOf(father));
}

TEST_F(TransformParentingTest, ParentChangesAreRefusedDuringDestructionAndActivation)
{
    GameObject& father = NewTestGameObject("father");
    GameObject& child = NewTestGameObject("child");
    LogCapture log;
    child.MarkBeingDestroyed();
    EXPECT_FALSE(TransformOf(child).SetParent(&TransformOf(father)));
    GameObject& other = NewTestGameObject("other");
    father.MarkBeingDestroyed();
    EXPECT_FALSE(TransformOf(other).SetParent(&TransformOf(father)));

    GameObject& walker = NewTestGameObject("walker");
    GameObject& mover = NewChildGameObject("mover", walker);
    TestComponent& component = AddTestComponent(walker, "c");
    bool result = true;
    component.onDeactivate = [&](TestComponent&) { result = TransformOf(mover).SetParent(nullptr); };
    walker.Deactivate(kDeactivateNormal);
    EXPECT_FALSE(result);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Cannot set the parent of the GameObject 'child' while it is being destroyed.",
                                  "Cannot set the parent of the GameObject 'other' while its new parent 'father' is being destroyed",
                                  "Cannot set the parent of the GameObject 'mover' while activating or deactivating the parent GameObject 'walker'.",
                              }));
    EXPECT_EQ(log.Records()[0].instanceID, child.GetInstanceID());
    EXPECT_EQ(TransformOf(mover).GetParent(), &TransformOf(walker));
}

TEST_F(TransformParentingTest, RelativePathsFollowNamesAndDots)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& a = NewChildGameObject("a", root);
    GameObject& b = NewChildGameObject("b", a);
    GameObject& hidden = NewChildGameObject(".hidden", root);
    GameObject& twinA = NewChildGameObject("twin", root);
    GameObject& twinB = NewChildGameObject("twin", root);
    GameObject& deep = NewChildGameObject("deep", twinB);
    (void)twinA;
    struct Case
    {
        const char* path;
        GameObject* from;
        GameObject* found;
    };
    const Case cases[] = {
        {"", &root, &root},        {"a", &root, &a},       {"a/", &root, &a},          {"a/b", &root, &b}, {"a/../a", &root, &a},
        {"a/b/..", &root, &a},     {"..", &root, nullptr}, {"../x", &root, nullptr},   {"..", &b, &a},     {"x", &root, nullptr},
        {".hidden", &root, &hidden}, {"twin/deep", &root, &deep},
    };
    for (const Case& c : cases)
    {
        Transform* found = TransformOf(*c.from).FindRelativeTransformWithPath(c.path, false);
        EXPECT_EQ(found, c.found != nullptr ? &TransformOf(*c.found) : nullptr) << c.path;
    }
    // Each "a/.." nests two lookups; beyond 2000 nested lookups the answer is null.
    std::string deepPath;
    for (int i = 0; i < 900; ++i)
        deepPath += "a/../";
    EXPECT_EQ(TransformOf(root).FindRelativeTransformWithPath(deepPath.c_str(), false), &TransformOf(root));
    for (int i = 0; i < 200; ++i)
        deepPath += "a/../";
    EXPECT_EQ(TransformOf(root).FindRelativeTransformWithPath(deepPath.c_str(), false), nullptr);

    b.Deactivate(kDeactivateNormal);
    EXPECT_EQ(TransformOf(a).FindRelativeTransformWithPath("b", true), nullptr);
    EXPECT_EQ(TransformOf(root).FindRelativeTransformWithPath("a/b", true), &TransformOf(b)) << "deeper levels ignore activity";
    EXPECT_EQ(TransformOf(root).FindRelativeTransformWithPath("a/b", false), &TransformOf(b));
    EXPECT_EQ(TransformOf(a).FindRelativeTransformWithPath("../a/b", true), &TransformOf(b));
}

TEST_F(TransformParentingTest, ActiveOnlyLookupsFilterTheFirstLevelOnly)
{
    GameObject& root = NewTestGameObject("Root");
    GameObject& panel = NewChildGameObject("Panel", root);
    GameObject& button = NewChildGameObject("Button", panel);
    GameObject* const levels[] = {&root, &panel, &button};
    // Each level inactive in turn (-1: none). An inactive Root or Panel hides the Button from an
    // active-only lookup; the Button's own switch does not, since deeper levels ignore activity.
    for (int inactive = -1; inactive < 3; ++inactive)
    {
        for (GameObject* level : levels)
            level->Activate();
        if (inactive >= 0)
            levels[inactive]->Deactivate(kDeactivateNormal);
        Transform* const expected = inactive == -1 || inactive == 2 ? &TransformOf(button) : nullptr;
        EXPECT_EQ(Transform::FindTransformByPath("Root/Panel/Button"), expected) << inactive;
        EXPECT_EQ(TransformOf(root).FindRelativeTransformWithPath("Panel/Button", true), expected) << inactive;
        EXPECT_EQ(TransformOf(root).FindRelativeTransformWithPath("Panel/Button", false), &TransformOf(button)) << inactive;
    }
}

TEST_F(TransformParentingTest, GlobalPathsStartAtActiveGameObjects)
{
    GameObject& holder = NewTestGameObject("Holder");
    GameObject& nested = NewChildGameObject("Root", holder);
    GameObject& leaf = NewChildGameObject("leaf", nested);
    EXPECT_EQ(Transform::FindTransformByPath("/Root"), nullptr);
    EXPECT_EQ(Transform::FindTransformByPath("Root"), &TransformOf(nested));
    EXPECT_EQ(Transform::FindTransformByPath("/Holder/Root/leaf"), &TransformOf(leaf));
    EXPECT_EQ(Transform::FindTransformByPath("Root/leaf"), &TransformOf(leaf));
    EXPECT_EQ(Transform::FindTransformByPath(""), nullptr);
    EXPECT_EQ(Transform::FindTransformByPath("/"), nullptr);

    GameObject& root = NewTestGameObject("Root");
    EXPECT_EQ(Transform::FindTransformByPath("/Root"), &TransformOf(root));
    leaf.Deactivate(kDeactivateNormal);
    EXPECT_EQ(Transform::FindTransformByPath("Root/leaf"), nullptr);
    EXPECT_EQ(TransformOf(leaf).FindRelativeTransformWithPath("/Holder", false), &TransformOf(holder));
}

TEST_F(TransformParentingTest, PathsAndTreeQueries)
{
    GameObject& a = NewTestGameObject("A");
    GameObject& b = NewChildGameObject("B", a);
    GameObject& c = NewChildGameObject("C", b);
    EXPECT_EQ(Transform::CalculateTransformPath(TransformOf(c), nullptr), "A/B/C");
    EXPECT_EQ(Transform::CalculateTransformPath(TransformOf(c), &TransformOf(a)), "B/C");
    EXPECT_EQ(Transform::CalculateTransformPath(TransformOf(c), &TransformOf(c)), "");
    EXPECT_EQ(&TransformOf(c).GetRoot(), &TransformOf(a));
    EXPECT_EQ(TransformOf(c).GetDepth(), 2);
    EXPECT_TRUE(TransformOf(c).IsChildOf(TransformOf(a)));
    EXPECT_TRUE(TransformOf(c).IsChildOf(TransformOf(c)));
    EXPECT_FALSE(TransformOf(a).IsChildOf(TransformOf(c)));
    EXPECT_EQ(TransformOf(a).GetSiblingIndex(), 0);
}
} // namespace

namespace
{
// Records scene changes.
class FakeSceneManager : public ISceneManager
{
public:
    FakeSceneManager() { SetSceneManagerInterface(this); }
    ~FakeSceneManager() override { SetSceneManagerInterface(nullptr); }

    Scene* GetSceneBeingLoaded() override { return loading; }
    Scene* GetActiveScene() override { return active; }
    Scene* GetLastLoadedScene() override { return last; }
    uint64_t GetSceneCullingMask(Scene& scene) override { return scene.cullingMask; }
    void AddToSceneRootList(Scene& scene, Transform& transform) override
    {
        TransformRootListNode& node = transform.GetSceneRootNode();
        if (node.IsInList())
            return;
        node.next = node.previous = &node;
        scene.roots.push_back(&transform);
        transform.SetSceneInternal(&scene);
    }
    void RemoveFromSceneRootList(Transform& transform) override
    {
        Scene* scene = transform.GetSceneRootListScene();
        scene->roots.erase(std::find(scene->roots.begin(), scene->roots.end(), &transform));
        transform.GetSceneRootNode().next = transform.GetSceneRootNode().previous = nullptr;
        transform.SetSceneInternal(nullptr);
    }
    void ReplaceInSceneRootList(Transform& from, Transform& into) override
    {
        Scene* scene = from.GetSceneRootListScene();
        *std::find(scene->roots.begin(), scene->roots.end(), &from) = &into;
        into.GetSceneRootNode().next = into.GetSceneRootNode().previous = &into.GetSceneRootNode();
        from.GetSceneRootNode().next = from.GetSceneRootNode().previous = nullptr;
        into.SetSceneInternal(scene);
        from.SetSceneInternal(nullptr);
    }
    void OnGameObjectChangedScene(GameObject& gameObject, Scene* newScene, Scene* oldScene) override
    {
        changes.push_back({gameObject.GetName(), newScene, oldScene});
    }
    void BeginUnloadingLoadedScenes() override {}
    void FinishUnloadingScenes() override {}

    struct Change
    {
        std::string gameObject;
        Scene* newScene;
        Scene* oldScene;
        bool operator==(const Change& other) const = default;
    };
    Scene* loading = nullptr;
    Scene* active = nullptr;
    Scene* last = nullptr;
    std::vector<Change> changes;
};

TEST_F(TransformParentingTest, RootsBelongToTheirScenesRootList)
{
    Scene first, second;
    FakeSceneManager scenes;
    scenes.active = &first;
    GameObject& a = NewTestGameObject("a");
    scenes.active = &second;
    GameObject& b = NewTestGameObject("b");
    EXPECT_EQ(first.roots, std::vector<Transform*>{&TransformOf(a)});
    EXPECT_EQ(TransformOf(b).GetScene(), &second);

    TransformOf(b).SetParent(&TransformOf(a));
    EXPECT_TRUE(second.roots.empty());
    EXPECT_EQ(TransformOf(b).GetScene(), &first);
    TransformOf(b).SetParent(nullptr);
    EXPECT_EQ(first.roots, (std::vector<Transform*>{&TransformOf(a), &TransformOf(b)}));
    using Change = FakeSceneManager::Change;
    EXPECT_EQ(scenes.changes, (std::vector<Change>{{"a", &first, nullptr}, {"b", &second, nullptr}, {"b", &first, &second}}));

    DestroyObjectIfAllowed(&a);
    EXPECT_EQ(first.roots, std::vector<Transform*>{&TransformOf(b)});

    // A Transform added to repair a GameObject goes to the scene loaded last.
    scenes.last = &second;
    GameObject* bare = NewObject<GameObject>();
    bare->SetName("bare");
    bare->AwakeAfterLoad(kAwakeAfterCreation);
    bare->Activate();
    LogCapture log;
    bare->CheckConsistency();
    EXPECT_EQ(TransformOf(*bare).GetScene(), &second);
    EXPECT_EQ(second.roots, std::vector<Transform*>{&TransformOf(*bare)});
    DestroyObjectIfAllowed(bare);
    DestroyObjectIfAllowed(&b);
    EXPECT_TRUE(first.roots.empty());
    EXPECT_TRUE(second.roots.empty());
}

TEST_F(TransformParentingTest, ARootWhoseTransformBecomesARectTransformKeepsItsPlaceAmongTheRoots)
{
    Scene scene;
    FakeSceneManager scenes;
    scenes.active = &scene;
    GameObject& a = NewTestGameObject("a");
    GameObject& b = NewTestGameObject("b");
    GameObject& c = NewTestGameObject("c");
    core::string error;
    Reder::Component* rect = AddComponent(b, TypeOf<UI::RectTransform>(), nullptr, error);
    ASSERT_NE(rect, nullptr) << error.c_str();
    EXPECT_EQ(scene.roots, (std::vector<Transform*>{&TransformOf(a), static_cast<Transform*>(rect), &TransformOf(c)}));
    EXPECT_EQ(TransformOf(b).GetScene(), &scene);
    for (GameObject* gameObject : {&a, &b, &c})
        DestroyObjectIfAllowed(gameObject);
    EXPECT_TRUE(scene.roots.empty());
}

TEST_F(TransformParentingTest, AGameObjectTakesTheCullingMaskOfItsRootsScene)
{
    GameObject& lone = NewTestGameObject("lone");
    EXPECT_EQ(lone.GetSceneCullingMask(), ~uint64_t(0)) << "no scene manager";
    Scene first, second;
    first.cullingMask = 0x10;
    second.cullingMask = 0x20;
    FakeSceneManager scenes;
    EXPECT_EQ(lone.GetSceneCullingMask(), ~uint64_t(0)) << "no scene at all";
    scenes.last = &second;
    EXPECT_EQ(lone.GetSceneCullingMask(), 0x20u) << "the last loaded scene without an active one";
    scenes.active = &first;
    GameObject& root = NewTestGameObject("root");
    scenes.active = &second;
    GameObject& child = NewTestGameObject("child");
    TransformOf(child).SetParent(&TransformOf(root));
    EXPECT_EQ(child.GetSceneCullingMask(), 0x10u) << "the root's scene, not the active one";
    EXPECT_EQ(lone.GetSceneCullingMask(), 0x20u) << "a GameObject in no scene takes the active one";
    DestroyObjectIfAllowed(&root);
    DestroyObjectIfAllowed(&lone);
}
} // namespace
