// The touch label on the scene double, with text measured by the font double and collider bounds
// that the test sets.
#include <gtest/gtest.h>
#include <map>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/text/TextMesh.h"
#include "engine/physics2d/bindings/Physics2DABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/presentation/hud/tests/TextDouble.h"
#include "game/presentation/hud/TouchLabel.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::GameObject;
using RederEngine::Vector3;
using icall::BoundsABI;

// The bounds of each collider, as the test places it.
std::map<const System::Object*, BoundsABI>& ColliderBounds()
{
    static std::map<const System::Object*, BoundsABI> bounds;
    return bounds;
}

void InstallBoundsDouble()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    EnterInternalCallOf<icall::Collider2D_get_bounds_Injected>([](System::Object* self, BoundsABI* result) { *result = ColliderBounds()[self]; });
}

class TouchLabelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::InstallTextDouble();
        InstallBoundsDouble();
        GameTests::ResetScene();
        GameTests::ResetTextDouble();
        ColliderBounds().clear();
        GameTests::FontFacts facts;
        facts.advances = {{u'a', 10.0f}, {u' ', 10.0f}};
        Ref<RederEngine::Font> font = GameTests::MakeFont(facts);
        label = New<GameObject>(Str("bubble"))->AddComponent<TouchLabel>();
        Ref<GameObject> textObject = New<GameObject>(Str("text"));
        textObject->get_transform()->SetParent(label->get_transform(), false);
        textObject->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
        label->text = textObject->AddComponent<RederEngine::TextMesh>();
        GameTests::SetMeshFont(label->text, font);
        label->showSound = 7;
        label->hideSound = 8;
        label->Start();
        TakePosts();
    }
    void TearDown() override
    {
        GameTests::ResetScene();
        GameTests::ResetTextDouble();
    }
    // A collider whose bounds have this centre and size.
    static Ref<RederEngine::Collider2D> Collider(Vector3 centre, Vector3 size)
    {
        Ref<RederEngine::Collider2D> collider = New<GameObject>(Str("rock"))->AddComponent<RederEngine::BoxCollider2D>();
        ColliderBounds()[collider.Get()] = BoundsABI{{centre.x, centre.y, centre.z}, {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f}};
        return collider;
    }
    static std::vector<uint32_t> TakePosts()
    {
        std::vector<uint32_t> posts;
        AkSoundEngine::Statics& kit = StaticsOf<AkSoundEngine>();
        for (int32_t i = 0; kit.postedEvents.Get() && i < kit.postedEvents->get_Count(); ++i)
            posts.push_back((*kit.postedEvents)[i]);
        if (kit.postedEvents.Get())
        {
            kit.postedEvents->Clear();
            kit.postedOn->Clear();
        }
        return posts;
    }
    Vector3 TextScale() { return label->text->get_transform()->get_localScale(); }

    Ref<TouchLabel> label;
};

TEST_F(TouchLabelTest, ShowingTwiceForOneColliderHidesTheBubbleAndAnotherColliderMovesIt)
{
    EXPECT_FALSE(label->IsShown()) << "hidden from the start";
    Ref<RederEngine::Collider2D> rock = Collider({4.0f, 1.0f, 0.5f}, {2.0f, 1.0f, 0.0f});
    label->Show(rock, Str("a"), false);
    EXPECT_TRUE(label->IsShown());
    const Vector3 at = label->get_transform()->get_position();
    EXPECT_EQ(at.x, 3.0f) << "at the collider's left edge";
    EXPECT_EQ(at.y, 1.0f);
    EXPECT_EQ(at.z, 0.5f);
    EXPECT_EQ(TakePosts(), std::vector<uint32_t>{7});

    Ref<RederEngine::Collider2D> tree = Collider({-2.0f, 3.0f, 0.0f}, {4.0f, 2.0f, 0.0f});
    label->Show(tree, Str("a"), false);
    EXPECT_TRUE(label->IsShown()) << "another collider moves the bubble";
    EXPECT_EQ(label->get_transform()->get_position().x, -4.0f);
    label->Show(tree, Str("a"), false);
    EXPECT_FALSE(label->IsShown()) << "the same collider again hides it";
    EXPECT_EQ(TakePosts(), (std::vector<uint32_t>{7, 8}));
}

TEST_F(TouchLabelTest, AMessageWiderThanTheBubbleShrinksUniformlyUnlessItIsWrapped)
{
    Ref<RederEngine::Collider2D> rock = Collider({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
    // 10 units a glyph over a scale of 10: one world unit each; the bubble takes 2.
    struct Case
    {
        const char* message;
        bool wrap;
        float scale;
        const char* shown;
    } cases[] = {{"a", false, 2.0f, "a"}, {"aa", false, 2.0f, "aa"}, {"aaaa", false, 1.0f, "aaaa"}, {"aa aa", true, 2.0f, "aa\naa"}};
    for (const Case& c : cases)
    {
        label->Close();
        label->Show(rock, Str(c.message), c.wrap);
        EXPECT_FLOAT_EQ(TextScale().x, c.scale) << c.message;
        EXPECT_FLOAT_EQ(TextScale().y, c.scale) << c.message;
        EXPECT_FLOAT_EQ(TextScale().z, c.scale / 2.0f) << "every axis by the same factor";
        EXPECT_EQ(label->text->get_text()->ToUtf8(), c.shown);
    }
}
} // namespace
