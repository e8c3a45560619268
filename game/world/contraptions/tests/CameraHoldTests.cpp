// The camera-held part on the characters' world: carried to the camera point over the first tenth
// of its pose, held, faded, and put back; a second Play while it runs changes nothing.
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/pose/PoseAnimStatePlayer.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/world/contraptions/CameraHoldPart.h"

namespace CharacterTests
{
TEST_F(HeroWorldTest, ACameraHeldPartVisitsTheCameraPointForItsPoseAndComesBack)
{
    CameraService::get_Instance()->set_LocalPosition({0.0f, 0.0f, -10.0f});
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("held"));
    object->get_transform()->set_localPosition({4.0f, 2.0f, 0.0f});
    Ref<CameraHoldPart> part = object->AddComponent<CameraHoldPart>();
    part->posePlayer = object->AddComponent<PoseAnimStatePlayer>();
    part->posePlayer->set_PoseTarget(object->AddComponent<FakePoseTarget>());
    part->depthOffset = 4.0f;
    part->set_enabled(false);

    // The clock in steps of at most 0.05 s, the part ticked after each as the camera would.
    auto advance = [&](float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
        {
            Tick(seconds < 0.05f ? seconds : 0.05f);
            part->Tick(nullptr);
        }
    };
    part->Play();
    ASSERT_TRUE(part->IsPlaying());
    const float length = part->posePlayer->get_StateLength();
    ASSERT_GT(length, 0.0f);
    advance(0.05f * length);
    const RederEngine::Vector3 halfway = object->get_transform()->get_position();
    EXPECT_NEAR(halfway.x, 2.0f, 1e-3f) << "half way there at 5% of the pose";
    EXPECT_NEAR(halfway.z, -3.0f, 1e-3f);

    const float progress = part->progress;
    part->Play();
    EXPECT_EQ(part->progress, progress) << "Play while running changes nothing";

    advance(0.45f * length);
    const RederEngine::Vector3 held = object->get_transform()->get_position();
    EXPECT_NEAR(held.x, 0.0f, 1e-3f);
    EXPECT_NEAR(held.z, -6.0f, 1e-3f);
    advance(0.6f * length);
    EXPECT_FALSE(part->IsPlaying());
    const RederEngine::Vector3 back = object->get_transform()->get_localPosition();
    EXPECT_EQ(back.x, 4.0f);
    EXPECT_EQ(back.y, 2.0f);
}
} // namespace CharacterTests
