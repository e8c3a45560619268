#include <cmath>
#include <functional>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectInstantiation.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/tests/TransformTestSupport.h"
#include "engine/serialize/TransferImplement.h"

// A component with a value and two references, copied through the real transfers.
class CloneProbe : public Reder::Component
{
    REDER_DECLARE_CLASS(CloneProbe, Reder::Component)
public:
    explicit CloneProbe(MemLabelId label) : Reder::Component(label) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(value, "value");
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
    void BinaryWrite(BinaryWriteTransfer& transfer) override;
    void BinaryRead(BinaryReadTransfer& transfer) override;
    void RemapReferences(PPtrRemapTransfer& transfer) override;
    void BuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void ReadTypeTree(TypeTreeReadTransfer& transfer) override;

    void AwakeAfterLoad(AwakeMode mode) override
    {
        awakeMode = mode;
        if (s_OnAwake)
            s_OnAwake(*this);
    }

    int32_t value = 0;
    PPtr<Object> first;
    PPtr<Object> second;
    AwakeMode awakeMode = kAwakeDefault;
    static std::function<void(CloneProbe&)> s_OnAwake;
};

REDER_IMPLEMENT_CLASS(CloneProbe, "CloneProbe", "", 900030, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(CloneProbe)
std::function<void(CloneProbe&)> CloneProbe::s_OnAwake;

namespace
{
void ExpectNear(const Vector3f& actual, const Vector3f& expected, float epsilon = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

// Same rotation (q and -q are the same).
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b)
{
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

Quaternionf RotationAboutY(float degrees)
{
    float half = degrees * 3.14159265f / 360.0f;
    return Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half));
}

class InstantiationTest : public TransformTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterComponentTestClasses();
        RegisterTypeTestClasses();
        CloneProbe::RegisterClass("Test");
    }
    void RegisterTestMessageCallbacks() override { RegisterTestComponentMessage(kOnTransformChildrenChanged); }
    void TearDown() override
    {
        CloneProbe::s_OnAwake = nullptr;
        TransformTest::TearDown();
    }
    static CloneProbe& AddProbe(GameObject& gameObject)
    {
        CloneProbe* probe = NewObject<CloneProbe>();
        gameObject.AddComponentToList(*probe);
        return *probe;
    }
};

TEST_F(InstantiationTest, CloningAComponentCopiesItsWholeTreeAndRemapsOnlyInnerReferences)
{
    GameObject& root = NewTestGameObject("Enemy");
    GameObject& child = NewChildGameObject("Arm", root);
    GameObject& grandchild = NewChildGameObject("Hand", child);
    NewChildGameObject("Leg", root);
    Object& asset = *NewObject<TestA>();
    CloneProbe& probe = AddProbe(root);
    CloneProbe& handProbe = AddProbe(grandchild);
    probe.value = 42;
    probe.first = &handProbe;
    probe.second = &asset;
    handProbe.first = &root;

    CloneProbe* copy = ObjectCast<CloneProbe>(CloneObject(probe));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &probe);
    GameObject& copyRoot = copy->GetGameObject();
    EXPECT_NE(&copyRoot, &root);
    EXPECT_STREQ(copyRoot.GetName(), "Enemy(Clone)");
    EXPECT_EQ(copy->value, 42);
    EXPECT_EQ(copy->awakeMode, kAwakeAfterCreation);
    EXPECT_EQ(copyRoot.GetComponentCount(), root.GetComponentCount());

    Transform& copyTransform = TransformOf(copyRoot);
    EXPECT_EQ(copyTransform.GetParent(), nullptr);
    ASSERT_EQ(copyTransform.GetChildrenCount(), 2);
    EXPECT_STREQ(copyTransform.GetChild(0).GetGameObject().GetName(), "Arm");
    EXPECT_STREQ(copyTransform.GetChild(1).GetGameObject().GetName(), "Leg");
    Transform& copyHand = copyTransform.GetChild(0).GetChild(0);
    EXPECT_STREQ(copyHand.GetGameObject().GetName(), "Hand");
    ExpectBlockIsConsistent(copyTransform);
    EXPECT_NE(copyTransform.GetHierarchy(), TransformOf(root).GetHierarchy());

    CloneProbe* copyHandProbe = copyHand.GetGameObject().QueryComponent<CloneProbe>();
    ASSERT_NE(copyHandProbe, nullptr);
    EXPECT_NE(copyHandProbe, &handProbe);
    EXPECT_EQ(copy->first.GetInstanceID(), copyHandProbe->GetInstanceID());
    EXPECT_EQ(copy->second.GetInstanceID(), asset.GetInstanceID());
    EXPECT_EQ(copyHandProbe->first.GetInstanceID(), copyRoot.GetInstanceID());
    // The source is untouched.
    EXPECT_EQ(probe.first.GetInstanceID(), handProbe.GetInstanceID());
    EXPECT_STREQ(root.GetName(), "Enemy");
}

TEST_F(InstantiationTest, ACloneOfACloneIsNamedTwice)
{
    GameObject& root = NewTestGameObject("Enemy");
    GameObject* copy = ObjectCast<GameObject>(CloneObject(root));
    ASSERT_NE(copy, nullptr);
    GameObject* second = ObjectCast<GameObject>(CloneObject(*copy));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "Enemy(Clone)(Clone)");
}

TEST_F(InstantiationTest, UnderAParentTheCopyKeepsEitherTheWorldPoseOrTheLocalValues)
{
    GameObject& parentObject = NewTestGameObject("parent");
    Transform& parent = TransformOf(parentObject);
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    parent.SetLocalRotation(RotationAboutY(90));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    NewChildGameObject("sibling", parentObject);
    Transform& source = TransformOf(NewTestGameObject("source"));
    source.SetLocalPosition(Vector3f(1, 2, 3));
    source.SetLocalRotation(RotationAboutY(30));
    source.SetLocalScale(Vector3f(1, 3, 1));
    TestComponent& listener = AddTestComponent(parentObject, "parent");

    Transform* kept = ObjectCast<Transform>(CloneObject(source, parent, true));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(listener.messages.size(), 1u);
    EXPECT_EQ(kept->GetParent(), &parent);
    EXPECT_EQ(&parent.GetChild(parent.GetChildrenCount() - 1), kept);
    ExpectNear(kept->GetPosition(), source.GetPosition());
    ExpectSameRotation(kept->GetRotation(), source.GetRotation());
    ExpectNear(kept->GetLossyScale(), source.GetLossyScale());
    ExpectBlockIsConsistent(parent);

    Transform* local = ObjectCast<Transform>(CloneObject(source, parent, false));
    ASSERT_NE(local, nullptr);
    ExpectNear(local->GetLocalPosition(), Vector3f(1, 2, 3));
    ExpectNear(local->GetLocalScale(), Vector3f(1, 3, 1));
    ExpectNear(local->GetPosition(), parent.TransformPoint(Vector3f(1, 2, 3)));
    ExpectBlockIsConsistent(parent);
    EXPECT_EQ(parent.GetChildrenCount(), 3);
}

TEST_F(InstantiationTest, APersistentParentIsRefusedAndTheCopyHasNoParent)
{
    GameObject& parentObject = NewTestGameObject("asset parent");
    Transform& parent = TransformOf(parentObject);
    SetIsPersistent(&parent, true);
    GameObject& source = NewTestGameObject("source");
    LogCapture log;
    GameObject* copy = ObjectCast<GameObject>(CloneObject(source, parent, false));
    SetIsPersistent(&parent, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.HasMessage("Cannot instantiate objects with a parent which is persistent. New object will be created without a parent."));
    EXPECT_EQ(TransformOf(*copy).GetParent(), nullptr);
    EXPECT_EQ(parent.GetChildrenCount(), 0);
}

TEST_F(InstantiationTest, ACopyDestroyedWhileAwakeningGivesNull)
{
    GameObject& source = NewTestGameObject("source");
    CloneProbe& probe = AddProbe(source);
    CloneProbe::s_OnAwake = [](CloneProbe& copy) { DestroyObjectHighLevel(copy.GetGameObjectPtr()); };
    EXPECT_EQ(CloneObject(probe), nullptr);
}

TEST_F(InstantiationTest, InstantiatingPlacesTheCopyAndPlainObjectsCopyAlone)
{
    GameObject& source = NewTestGameObject("source");
    Quaternionf rotation = RotationAboutY(45);
    GameObject* copy = ObjectCast<GameObject>(InstantiateObject(source, Vector3f(4, 5, 6), rotation));
    ASSERT_NE(copy, nullptr);
    ExpectNear(TransformOf(*copy).GetPosition(), Vector3f(4, 5, 6));
    ExpectSameRotation(TransformOf(*copy).GetRotation(), rotation);

    Object& asset = *NewObject<TestC>();
    Object* assetCopy = CloneObject(asset);
    ASSERT_NE(assetCopy, nullptr);
    EXPECT_NE(assetCopy, &asset);
    EXPECT_EQ(assetCopy->GetType(), TypeOf<TestC>());
}

TEST_F(InstantiationTest, RectTransformsKeepTheirLayoutThroughTheTransfers)
{
    GameObject* source = NewObject<GameObject>();
    source->SetName("panel");
    UI::RectTransform* rect = NewObject<UI::RectTransform>();
    source->AddComponentToList(*rect);
    source->Activate();
    rect->SetAnchorMin(Vector2f(0.1f, 0.2f));
    rect->SetSizeDelta(Vector2f(30, 40));
    rect->SetPivot(Vector2f(0, 1));

    UI::RectTransform* copy = ObjectCast<UI::RectTransform>(CloneObject(*rect));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAnchorMin(), Vector2f(0.1f, 0.2f));
    EXPECT_EQ(copy->GetSizeDelta(), Vector2f(30, 40));
    EXPECT_EQ(copy->GetPivot(), Vector2f(0, 1));
    EXPECT_EQ(copy->GetRect(), rect->GetRect());
}

TEST_F(InstantiationTest, CopiesUnderAParentInTheSourcesOwnTreeKeepTheBlockConsistent)
{
    GameObject& root = NewTestGameObject("root");
    GameObject& child = NewChildGameObject("child", root);
    NewChildGameObject("grandchild", child);
    NewChildGameObject("other", root);

    // The parent's block is the source's block, and it must grow.
    Transform* sibling = ObjectCast<Transform>(CloneObject(TransformOf(child), TransformOf(root), false));
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->GetParent(), &TransformOf(root));
    ASSERT_EQ(sibling->GetChildrenCount(), 1);
    EXPECT_STREQ(sibling->GetChild(0).GetGameObject().GetName(), "grandchild");
    ExpectBlockIsConsistent(TransformOf(root));

    // The parent lies inside the copied subtree.
    Transform* nested = ObjectCast<Transform>(CloneObject(TransformOf(root), TransformOf(child), false));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetParent(), &TransformOf(child));
    EXPECT_EQ(nested->GetChildrenCount(), 3);
    ExpectBlockIsConsistent(TransformOf(root));
}
} // namespace
