// The event layer's records: raycast results cleared, validated and described, event records used
// and reset, and the raycaster registry.
#include <limits>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "packages/ui-toolkit/events/EventRecords.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

REDER_CLASS_BEGIN(UIToolkitTests::SilentRaycaster, "UIToolkitTests", "SilentRaycaster")
REDER_CLASS_END()

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using EventRecordTest = ToolkitSceneTest;

TEST_F(EventRecordTest, AClearedResultKeepsItsDisplayAndADestroyedObjectMakesItInvalid)
{
    ::GameObject* native = CreateGameObject("Hit", {"Transform"});
    Ref<RE::GameObject> hit = static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
    RaycastResult result{};
    result.SetGameObject(hit);
    result.raycaster = hit->AddComponent<SilentRaycaster>();
    result.distance = 3;
    result.displayIndex = 2;
    EXPECT_TRUE(result.IsValid());
    EXPECT_NE(std::string::npos, result.ToString()->ToUtf8().find("distance: 3"));

    RaycastResult destroyed = result;
    DestroyObjectHighLevel(native);
    EXPECT_FALSE(destroyed.IsValid());
    EXPECT_EQ("", destroyed.ToString()->ToUtf8());

    result.Clear();
    EXPECT_EQ(nullptr, result.GameObject().Get());
    EXPECT_EQ(2, result.displayIndex);
    EXPECT_EQ((std::vector<float>{0, 0, 1, 0}), (std::vector<float>{result.distance, result.worldNormal.x, result.worldNormal.y, result.worldNormal.z}));
}

TEST_F(EventRecordTest, ARaycasterIsRegisteredOnceWhileEnabled)
{
    Ref<RE::GameObject> owner = static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject("Raycaster", {"Transform"})));
    Ref<SilentRaycaster> raycaster = owner->AddComponent<SilentRaycaster>();
    RaycasterRegistry::Add(raycaster);
    EXPECT_EQ(1, RaycasterRegistry::All()->get_Count());
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), raycaster->get_sortOrderPriority());
    raycaster->set_enabled(false);
    EXPECT_EQ(0, RaycasterRegistry::All()->get_Count());

    Ref<EventRecord> record = New<EventRecord>();
    record->Use();
    EXPECT_TRUE(record->IsUsed());
    record->Reset();
    EXPECT_FALSE(record->IsUsed());
}

TEST_F(EventRecordTest, APointerRecordDescribesItsStateThenItsCurrentAndPressHits)
{
    ::GameObject* native = CreateGameObject("Pressed", {"Transform"});
    Ref<RE::GameObject> pressed = static_cast<RE::GameObject*>(GetOrCreateManagedObject(native));
    Ref<PointerEventRecord> record = New<PointerEventRecord>(nullptr);
    record->position = RE::Vector2{12, 34};
    record->SetPressTarget(pressed);
    record->pointerCurrentRaycast.SetGameObject(pressed);
    record->pointerCurrentRaycast.raycaster = pressed->AddComponent<SilentRaycaster>();
    record->pointerCurrentRaycast.distance = 7;
    const std::string text = record->ToString()->ToUtf8();
    const size_t position = text.find("12.0"), press = text.find("Pressed"), current = text.find("Current Raycast"),
                 distance = text.find("distance: 7"), pressHit = text.find("Press Raycast");
    EXPECT_EQ(0u, text.find("<b>Position</b>")) << text;
    EXPECT_LT(position, press) << text;
    EXPECT_LT(press, current) << text;
    EXPECT_LT(current, distance) << text;
    EXPECT_LT(distance, pressHit) << text;
    EXPECT_EQ(text.size(), pressHit + std::string("Press Raycast:</b>\n").size()) << "a press hit that is not valid adds nothing";
}
} // namespace
} // namespace UIToolkitTests
