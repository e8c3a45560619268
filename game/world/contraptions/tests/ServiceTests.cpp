// The small services on the scene double: the video variant chooser by screen, the clip table's
// shared contents and clip file paths, and timed animation steps on the UI double's clips.
#include <gtest/gtest.h>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/AudioClipTableContents.h"
#include "game/world/contraptions/AnimationStepPlayer.h"
#include "game/world/video/VideoVariantChooser.h"
#include "game/world/camera/CameraService.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "game/framework/timing/TimerService.h"

namespace
{
TEST(VideoVariantChooserTest, AspectThenHeightPickTheFile)
{
    GameTests::ResetScene();
    Ref<VideoVariantChooser> chooser = New<VideoVariantChooser>();
    struct Case
    {
        int32_t width, height;
        int32_t file;
    };
    // 16:9 screens choose from H1, 19.5:9 ones from H2; the others have a file of their own.
    const Case cases[] = {
        {4551, 2560, 6}, {3556, 2000, 7}, {356, 200, 7}, {433, 200, 9}, {3467, 1600, 9}, {1024, 768, 1}, {1500, 1000, 2}, {1280, 800, 3},
    };
    for (const Case& c : cases)
    {
        GameTests::Scene().screenWidth = c.width;
        GameTests::Scene().screenHeight = c.height;
        EXPECT_EQ(chooser->Choose()->ToUtf8(), (*chooser->fileNames)[c.file]->ToUtf8()) << c.width << " x " << c.height;
    }
    EXPECT_EQ(VideoVariantChooser::ClassFor(chooser->heightsH2, 1872), 8) << "a tie keeps the earlier key (2304 before 1440)";
    // The director's intro prelude is the chooser's file for the screen.
    GameTests::Scene().screenWidth = 1024;
    GameTests::Scene().screenHeight = 768;
    EXPECT_EQ(New<IntroSettings>()->PickPreludePath()->ToUtf8(), (*chooser->fileNames)[1]->ToUtf8());
    GameTests::Scene().screenWidth = 3467;
    GameTests::Scene().screenHeight = 1600;
    EXPECT_EQ(New<IntroSettings>()->PickPreludePath()->ToUtf8(), (*chooser->fileNames)[9]->ToUtf8());
    GameTests::ResetScene();
}

Ref<AudioClipTable> MakeTable(const char* name)
{
    Ref<AudioClipTable> table = RederEngine::ScriptableObject::CreateInstanceGeneric<AudioClipTable>();
    table->set_name(Str(name));
    table->clips = New<AudioClipTable::ClipSlotList>();
    table->folders = New<AudioClipTable::ClipFolderList>();
    return table;
}

TEST(AudioClipTableTest, TablesThatShareARecordShareTheListObjects)
{
    Ref<AudioClipTable> first = MakeTable("first");
    Ref<AudioClipTable> second = MakeTable("second");
    Ref<AudioClipTableContents> exported = first->ExportContents();
    Ref<AudioClipTableContents> again = first->ExportContents();
    EXPECT_NE(exported.Get(), again.Get());
    EXPECT_EQ(exported->clips.Get(), again->clips.Get());
    second->ImportContents(exported);
    second->clips->Add(New<ClipSlot>());
    EXPECT_EQ(first->clips->get_Count(), 1) << "an entry added through one table is seen by the other";
    EXPECT_EQ(second->folders.Get(), first->folders.Get());

    second->ImportContents(New<AudioClipTableContents>(New<AudioClipTable::ClipSlotList>(), nullptr));
    EXPECT_EQ(second->clips->get_Count(), 0);
    EXPECT_EQ(second->folders.Get(), nullptr) << "the folders become missing";
    EXPECT_THROW(second->ImportContents(nullptr), ThrownException);
    EXPECT_EQ(second->clips->get_Count(), 0) << "unchanged by the failed import";
}

TEST(AnimationStepTest, StepRangesFollowStartAndSpeed)
{
    struct Case
    {
        float start, speed, length;
        float from, to, duration;
    };
    const Case cases[] = {
        {0.25f, 1.0f, 2.0f, 0.25f, 1.0f, 1.5f},
        {0.25f, -1.0f, 2.0f, 0.25f, 0.0f, 0.5f},
        {-1.0f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        const AnimationStepPlayer::Range range = AnimationStepPlayer::StepRange(c.start, c.speed, c.length);
        EXPECT_FLOAT_EQ(range.from, c.from) << c.start << " " << c.speed;
        EXPECT_FLOAT_EQ(range.to, c.to) << c.start << " " << c.speed;
        EXPECT_FLOAT_EQ(range.duration, c.duration) << c.start << " " << c.speed;
    }
}

TEST(AnimationStepTest, ATimedStepSamplesItsClipOverTheTimer)
{
    GameTests::InstallUiDouble();
    GameTests::ResetUiDouble();
    GameTests::Clip().length = 2.0f;
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("door"));
    Ref<AnimationStepPlayer> player = object->AddComponent<AnimationStepPlayer>();
    player->animation = object->AddComponent<RederEngine::Animation>();
    player->steps = New<SlotList<AnimationStep>>();
    Ref<AnimationStep> open = New<AnimationStep>();
    open->clipName = Str("open");
    open->startFraction = 0.25f;
    player->steps->Add(open);
    player->SetTimed(true);
    player->PlayStep(true);
    EXPECT_EQ(GameTests::Clip().played, "open");
    EXPECT_EQ(GameTests::Clip().speed, 0.0f) << "sampled, not played";
    EXPECT_FLOAT_EQ(GameTests::Clip().time, 0.5f);
    player->timers->Update(0.75f);
    EXPECT_FLOAT_EQ(GameTests::Clip().time, 1.25f);
    player->timers->Update(0.75f);
    EXPECT_FLOAT_EQ(GameTests::Clip().time, 2.0f);
    EXPECT_EQ(player->timers->get_Count(), 0);

    player->SetTimed(false);
    open->speed = 1.5f;
    player->PlayStep(true);
    EXPECT_EQ(GameTests::Clip().speed, 1.5f);
}
} // namespace
