// Health and count meters at their bounds, and the attachment registry's one object per owner.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Application.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/world/logic/CountMeter.h"
#include "game/characters/body/HealthMeter.h"

namespace CharacterTests
{
using RederEngine::GameObject;
using RederEngine::Transform;

namespace
{
// What the handlers heard.
struct Heard
{
    std::vector<float> previousValues;
    int32_t counts = 0;
    int32_t refreshes = 0;
};
Heard s_Heard;

void OnHealth(Ref<HealthMeter>, float previous)
{
    s_Heard.previousValues.push_back(previous);
}

void OnCount(Ref<CountMeter>)
{
    ++s_Heard.counts;
}

void OnRefresh(Ref<Transform>)
{
    ++s_Heard.refreshes;
}

} // namespace

class MeterAndAttachmentTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        s_Heard = {};
    }
};

TEST_F(MeterAndAttachmentTest, MetersClampTheirValueAndTellWhatTheyHeldBefore)
{
    Ref<HealthMeter> health = New<HealthMeter>();
    health->set_max(10.0f);
    health->add_Changed(HealthChangedHandler::Bind(&OnHealth));
    health->set_value(15.0f);
    EXPECT_EQ(health->get_value(), 10.0f);
    health->set_value(-3.0f);
    EXPECT_EQ(health->get_value(), 0.0f);
    health->set_value(0.0f);
    EXPECT_EQ(s_Heard.previousValues, (std::vector<float>{0.0f, 10.0f, 0.0f})) << "also an unchanged value";
    health->set_value(8.0f);
    health->set_max(5.0f);
    EXPECT_EQ(health->get_value(), 8.0f) << "until the next assignment";
    health->set_max(-5.0f);
    EXPECT_EQ(health->get_max(), 0.0f);

    Ref<CountMeter> count = New<CountMeter>();
    count->set_max(3);
    count->set_value(3);
    count->add_Changed(System::ActionOf<CountMeter>::Bind(&OnCount));
    count->set_value(3);
    EXPECT_EQ(s_Heard.counts, 0);
    count->set_value(5);
    EXPECT_EQ(count->get_value(), 3);
    count->set_value(5);
    EXPECT_EQ(s_Heard.counts, 2) << "compared before clamping";
    count->remove_Changed(System::ActionOf<CountMeter>::Bind(&OnCount));
    count->set_value(0);
    EXPECT_EQ(s_Heard.counts, 2);
}

TEST_F(MeterAndAttachmentTest, AnOwnerKeepsOneAttachedObjectWhichGoesWithTheOwner)
{
    // In play mode the registry removes itself with what it holds.
    Ref<AttachmentRegistry> played = New<GameObject>(Str("played"))->AddComponent<AttachmentRegistry>();
    ASSERT_TRUE(RederEngine::Application::get_isPlaying());
    Frame(2);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(played));

    // An edited scene's registry: on an inactive object, so that it does not start as in play.
    Ref<GameObject> editing = New<GameObject>(Str("registry"));
    editing->SetActive(false);
    Ref<AttachmentRegistry> registry = editing->AddComponent<AttachmentRegistry>();
    Ref<GameObject> owner = New<GameObject>(Str("owner"));
    Ref<GameObject> first = New<GameObject>(Str("first"));
    Ref<RederEngine::Rigidbody2D> body = first->AddComponent<RederEngine::Rigidbody2D>();
    Ref<System::ActionOf<Transform>> refresh = System::ActionOf<Transform>::Bind(&OnRefresh);

    registry->Attach(owner, first->get_transform(), refresh);
    EXPECT_FALSE(body->get_simulated());
    EXPECT_EQ(first->get_transform()->get_parent().Get(), registry->get_transform().Get());
    Ref<GameObject> second = New<GameObject>(Str("second"));
    registry->Attach(owner, second->get_transform(), refresh);
    EXPECT_FALSE(RederEngine::Object::OperatorBool(first)) << "the first object is destroyed";
    EXPECT_EQ(registry->attachments->get_Count(), 1);
    EXPECT_EQ(registry->owners->get_Count(), 1);
    EXPECT_EQ(registry->OwnerOf(second->get_transform()).Get(), owner.Get());

    registry->Refresh();
    EXPECT_EQ(s_Heard.refreshes, 1);
    ASSERT_TRUE(registry->Keep(second->get_transform()));
    registry->Refresh();
    EXPECT_EQ(s_Heard.refreshes, 1) << "a kept entry's callback is no longer run";

    RederEngine::Object::DestroyImmediate(owner);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(second)) << "until the next refresh";
    registry->Refresh();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(second));
    EXPECT_EQ(registry->attachments->get_Count(), 0);
    EXPECT_EQ(registry->owners->get_Count(), 0);
    EXPECT_FALSE(registry->Detach(owner));
}
} // namespace CharacterTests
