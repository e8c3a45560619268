#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/tests/TransformTestSupport.h"

namespace
{
class RectTransformTest : public TransformTest
{
protected:
    void RegisterTestMessageCallbacks() override { RegisterTestComponentMessage(kOnRectTransformDimensionsChange); }
    void TearDown() override
    {
        SetSpriteRendererSizeQuery(nullptr);
        TransformTest::TearDown();
    }

    // An active GameObject whose transform is a RectTransform, under parent with its local values.
    static UI::RectTransform& NewRect(const char* name, Transform* parent = nullptr)
    {
        GameObject* gameObject = NewObject<GameObject>();
        gameObject->SetName(name);
        UI::RectTransform* rect = NewObject<UI::RectTransform>();
        rect->ResetToDefaults();
        gameObject->AddComponentToList(*rect);
        gameObject->Activate();
        if (parent != nullptr)
            rect->SetParent(parent, false);
        return *rect;
    }
    // Records "OnRectTransformDimensionsChange" arrivals by GameObject name.
    void ListenForResize(UI::RectTransform& rect)
    {
        TestComponent& listener = AddTestComponent(rect.GetGameObject(), rect.GetGameObject().GetName());
        listener.onMessage = [this](TestComponent& me) { resized.push_back(me.name); };
    }

    std::vector<std::string> resized;
};

TEST_F(RectTransformTest, AFreshChildTakesItsParentsRectangleAndStretchingFollowsTheAnchors)
{
    UI::RectTransform& parent = NewRect("parent");
    EXPECT_EQ(parent.GetRect(), Rectf(-50, -50, 100, 100));
    UI::RectTransform& child = NewRect("child", &parent);
    EXPECT_EQ(child.GetRect(), Rectf(-50, -50, 100, 100));
    Vector3f local = child.GetLocalPosition();
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.0f);

    EXPECT_TRUE(child.SetAnchorMin(Vector2f(0, 0)));
    EXPECT_TRUE(child.SetAnchorMax(Vector2f(1, 1)));
    EXPECT_TRUE(child.SetSizeDelta(Vector2f(0, 0)));
    EXPECT_EQ(child.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_TRUE(child.SetSizeDelta(Vector2f(-20, -20)));
    EXPECT_EQ(child.GetRect(), Rectf(-40, -40, 80, 80));
}

TEST_F(RectTransformTest, UnderAPlainTransformTheRectangleIsTheSizeDelta)
{
    GameObject& plain = NewTestGameObject("plain");
    UI::RectTransform& child = NewRect("child", &TransformOf(plain));
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetPivot(Vector2f(0, 0));
    EXPECT_EQ(child.GetRect(), Rectf(0, 0, 100, 100));
}

TEST_F(RectTransformTest, ASetterThatChangesOnlyTheLastBitsReturnsFalseAndSendsNothing)
{
    UI::RectTransform& rect = NewRect("rect");
    ListenForResize(rect);
    float nearly = 100.0f;
    uint32_t bits;
    std::memcpy(&bits, &nearly, sizeof(bits));
    bits += 1;
    std::memcpy(&nearly, &bits, sizeof(bits));
    EXPECT_FALSE(rect.SetSizeDelta(Vector2f(nearly, 100.0f)));
    EXPECT_TRUE(resized.empty());
    EXPECT_FALSE(rect.SetAnchoredPosition(Vector2f(-0.0f, 0.0f)));
    EXPECT_TRUE(rect.SetSizeDelta(Vector2f(101.0f, 100.0f)));
    EXPECT_EQ(resized, std::vector<std::string>{"rect"});
}

TEST_F(RectTransformTest, ResizingAParentTellsTheStretchedChildrenBeforeTheParent)
{
    UI::RectTransform& parent = NewRect("parent");
    UI::RectTransform& child = NewRect("child", &parent);
    UI::RectTransform& grandchild = NewRect("grandchild", &child);
    for (UI::RectTransform* rect : {&child, &grandchild})
    {
        rect->SetAnchorMin(Vector2f(0, 0));
        rect->SetAnchorMax(Vector2f(1, 1));
        rect->SetSizeDelta(Vector2f(0, 0));
    }
    for (UI::RectTransform* rect : {&parent, &child, &grandchild})
        ListenForResize(*rect);
    EXPECT_TRUE(parent.SetSizeDelta(Vector2f(200, 50)));
    EXPECT_EQ(resized, (std::vector<std::string>{"grandchild", "child", "parent"}));
    EXPECT_EQ(grandchild.GetRect(), Rectf(-100, -25, 200, 50));
}

TEST_F(RectTransformTest, PlainMovesAreFoldedIntoTheAnchoredPosition)
{
    UI::RectTransform& parent = NewRect("parent");
    UI::RectTransform& child = NewRect("child", &parent);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(0, 0));
    child.SetPivot(Vector2f(0, 0));
    // The anchor reference is the parent's lower-left corner (-50, -50).
    child.SetLocalPosition(Vector3f(10, 20, 3));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(60, 70));

    parent.SetLocalPosition(Vector3f(5, 5, 0));
    child.SetLocalPosition(Vector3f(0, 0, 3));
    UI::RectTransform::UpdateRectTransforms();
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(50, 50));
    // A later layout change starts from the folded position, not the old one.
    EXPECT_TRUE(child.SetPivot(Vector2f(0.5f, 0.5f)));
    EXPECT_EQ(child.GetLocalPosition().x, 0.0f);
    EXPECT_EQ(child.GetLocalPosition().z, 3.0f);
}

// A parent's layout change recomputes its children's positions from their anchored positions, so
// a child's plain move must be folded first or the layout writes over it.
TEST_F(RectTransformTest, AParentsLayoutSetterKeepsAChildsPendingMove)
{
    struct Case
    {
        const char* name;
        bool (*change)(UI::RectTransform&);
        Vector3f childLocal; // the moved child under the changed parent
    };
    const Case cases[] = {
        {"size delta", [](UI::RectTransform& p) { return p.SetSizeDelta(Vector2f(200, 200)); }, Vector3f(-40, -30, 0)},
        {"pivot", [](UI::RectTransform& p) { return p.SetPivot(Vector2f(0, 0)); }, Vector3f(60, 70, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform& parent = NewRect("parent");
        UI::RectTransform& child = NewRect("child", &parent);
        child.SetAnchorMin(Vector2f(0, 0));
        child.SetAnchorMax(Vector2f(0, 0));
        child.SetPivot(Vector2f(0, 0));
        // The anchor reference is the parent's lower-left corner (-50, -50).
        child.SetLocalPosition(Vector3f(10, 20, 0));
        EXPECT_TRUE(c.change(parent));
        EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(60, 70));
        EXPECT_EQ(child.GetLocalPosition(), c.childLocal);
    }
}

TEST_F(RectTransformTest, ReadingAParentFoldsItsMovedChildren)
{
    UI::RectTransform& parent = NewRect("parent");
    UI::RectTransform& child = NewRect("child", &parent);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(0, 0));
    child.SetPivot(Vector2f(0, 0));
    EXPECT_EQ(parent.GetRect(), Rectf(-50, -50, 100, 100));

    child.SetLocalPosition(Vector3f(10, 20, 0));
    EXPECT_EQ(parent.GetRect(), Rectf(-50, -50, 100, 100));
    EXPECT_EQ(parent.GetAnchoredPosition(), Vector2f(0, 0));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(60, 70));

    // A parent moved too folds its subtree, the child with it.
    parent.SetLocalPosition(Vector3f(5, 5, 0));
    child.SetLocalPosition(Vector3f(0, 0, 0));
    EXPECT_EQ(parent.GetAnchoredPosition(), Vector2f(5, 5));
    EXPECT_EQ(child.GetAnchoredPosition(), Vector2f(50, 50));
}

TEST_F(RectTransformTest, ReparentingWithTheWorldPositionKeptKeepsSizeAndPlace)
{
    UI::RectTransform& small = NewRect("small");
    small.SetSizeDelta(Vector2f(40, 40));
    UI::RectTransform& big = NewRect("big");
    big.SetLocalPosition(Vector3f(30, 0, 0));
    UI::RectTransform& child = NewRect("child", &small);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(0, 0));
    Vector3f before = child.GetPosition();

    ASSERT_TRUE(child.SetParent(&big, true));
    Rectf rect = child.GetRect();
    EXPECT_FLOAT_EQ(rect.width, 40.0f);
    EXPECT_FLOAT_EQ(rect.height, 40.0f);
    Vector3f after = child.GetPosition();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
}

bool SpriteOf200By100(GameObject&, SpriteRendererSize& out)
{
    out.hasSprite = true;
    out.pixelSize = Vector2f(200, 100);
    out.pixelsPerUnit = 100;
    out.boundsMin = Vector2f(-1.0f, -0.5f);
    return true;
}

bool RendererWithoutSprite(GameObject&, SpriteRendererSize& out)
{
    out.hasSprite = false;
    return true;
}

TEST_F(RectTransformTest, ResettingToASpriteTakesItsSizeAndPivot)
{
    UI::RectTransform& rect = NewRect("sprite");
    rect.SmartReset();
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(100, 100));

    SetSpriteRendererSizeQuery(SpriteOf200By100);
    rect.SmartReset();
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(2, 1));
    EXPECT_EQ(rect.GetPivot(), Vector2f(0.5f, 0.5f));

    SetSpriteRendererSizeQuery(RendererWithoutSprite);
    rect.SmartReset();
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(1, 1));
}

TEST_F(RectTransformTest, ALoadedRectTransformMergedWithAPlainOneKeepsThePlainOnesPosition)
{
    GameObject& loaded = NewTestGameObject("loaded");
    TransformOf(loaded).SetLocalPosition(Vector3f(7, 8, 9));
    UI::RectTransform* rect = NewObject<UI::RectTransform>();
    rect->ResetToDefaults();
    rect->SetAnchoredPositionDirect(Vector2f(1, 1)); // as stored
    loaded.AppendComponentUnattached(*rect);
    LogCapture log;
    loaded.CheckConsistency();
    ASSERT_EQ(loaded.GetTransform(), rect);
    rect->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(7, 8));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(7, 8, 9));
}

TEST_F(RectTransformTest, ReplacingATransformKeepsItsPositionAsTheAnchoredPosition)
{
    GameObject& gameObject = NewTestGameObject("replaced");
    TransformOf(gameObject).SetLocalPosition(Vector3f(7, 8, 9));
    UI::RectTransform* rect = NewObject<UI::RectTransform>();
    gameObject.ReplaceTransform(*rect);
    EXPECT_EQ(gameObject.GetTransform(), rect);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(7, 8));
    EXPECT_EQ(rect->GetLocalPosition().z, 9.0f);
}
} // namespace
