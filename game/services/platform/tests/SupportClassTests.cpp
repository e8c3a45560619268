// Method call lists found by reflection, the floating
// message in front of the camera, the fixed asset and the unavailable notice on the game's dialog.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/world/contraptions/FloatingMessage.h"
#include "game/world/camera/CameraService.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/services/platform/MethodCallList.h"
#include "game/services/platform/SocialPlatformAccess.h"
#include "game/session/interfaces/SocialService.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
class SupportClassTest : public testing::Test
{
protected:
    void SetUp() override { GameTests::ResetScene(); }
};

TEST_F(SupportClassTest, AMethodCallListCallsThePublicMethodsItResolved)
{
    Ref<CallProbe> probe = New<RederEngine::GameObject>(Str("probe"))->AddComponent<CallProbe>();
    const auto entry = [&probe](const char* name) {
        Ref<MethodCallEntry> made = New<MethodCallEntry>();
        made->target = probe;
        made->methodName = Str(name);
        return made;
    };
    Ref<SingleArgumentMethodCallList> list = New<SingleArgumentMethodCallList>();
    list->entries = System::Array<MethodCallEntry>::New(2);
    (*list->entries)[0] = entry("Add");
    (*list->entries)[1] = entry("Add");
    list->ResolveAll();
    Ref<System::Array<System::Object>> arguments = System::Array<System::Object>::New(1);
    (*arguments)[0] = Box<int32_t>(4);
    list->InvokeAll(arguments);
    EXPECT_EQ(probe->total, 8);

    // Not public, not there, or of other parameters: unresolved, and calling raises.
    for (const char* name : {"Hidden", "Missing"})
    {
        (*list->entries)[1] = entry(name);
        list->ResolveAll();
        EXPECT_EQ((*list->entries)[1]->method, nullptr) << name;
        EXPECT_THROW(list->InvokeAll(arguments), ThrownException) << name;
    }
    Ref<MethodCallList> plain = New<MethodCallList>();
    plain->entries = System::Array<MethodCallEntry>::New(1);
    (*plain->entries)[0] = entry("Add");
    plain->ResolveAll();
    EXPECT_EQ((*plain->entries)[0]->method, nullptr) << "a plain list looks for methods without parameters";

    (*list->entries)[1] = entry("Fail");
    list->ResolveAll();
    EXPECT_THROW(list->InvokeAll(arguments), ThrownException) << "the method's own exception passes on";
}

TEST_F(SupportClassTest, AFloatingMessageStandsInFrontOfTheCameraAndFinishesItsText)
{
    CameraService::get_Instance()->set_LocalPosition({1.0f, 2.0f, -10.0f});
    Ref<FloatingMessage> message = New<FloatingMessage>();
    message->text = New<RederEngine::GameObject>(Str("text"))->AddComponent<RederEngine::TextMesh>();
    message->offset = {0.0f, -2.0f, 2.0f};
    message->Step(0.5f);
    const RederEngine::Vector3 position = message->text->get_transform()->get_localPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, -8.0f);
    EXPECT_NEAR(message->text->get_transform()->get_localScale().x, 0.1f, 1e-6f);
    message->Finish();
    EXPECT_EQ(GameTests::DestroyedNames(), std::vector<std::string>{"text"});
}

TEST_F(SupportClassTest, TheFixedAssetLoadsOnlyAsACallbackPair)
{
    EXPECT_FALSE(SocialPlatformAccess::LoadFixedAsset());
    Ref<CallbackPairAsset> pair = Cast<CallbackPairAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<CallbackPairAsset>()));
    GameTests::SetResource(SocialPlatformAccess::kFixedAssetPath, pair);
    EXPECT_EQ(SocialPlatformAccess::LoadFixedAsset().Get(), pair.Get());
    GameTests::SetResource(SocialPlatformAccess::kFixedAssetPath, New<RederEngine::GameObject>(Str("other")));
    EXPECT_FALSE(SocialPlatformAccess::LoadFixedAsset());
    GameTests::SetResource(SocialPlatformAccess::kFixedAssetPath, nullptr);
}

TEST_F(SupportClassTest, TheUnavailableNoticeAsksTheGamesDialogWithOneButton)
{
    Ref<ChoiceDialog> dialog = New<RederEngine::GameObject>(Str("dialog"))->AddComponent<ChoiceDialog>();
    dialog->state = ChoiceDialog::kOpen; // busy: the notice waits in its queue
    ChoiceDialog::set_Instance(dialog);
    SocialService::ShowUnavailableNotice();
    ChoiceDialog::set_Instance(nullptr);
    ASSERT_EQ(dialog->queue->get_Count(), 1);
    Ref<ChoiceRequest> request = dialog->queue->Peek();
    EXPECT_EQ(request->options->get_Length(), 1);
    EXPECT_TRUE(request->closeOnChoice);
    EXPECT_EQ(request->title->ToUtf8(), SocialService::kUnavailableKey) << "no localisation: the key itself";
}
} // namespace
