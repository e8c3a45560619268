// The pose tracks' sound cues: a range sound player over the game's clip table, on a source whose
// audio calls are doubles (the character world runs no audio engine).
#include "api/audio/AudioClip.h"
#include "api/audio/AudioSource.h"
#include "engine/audio/bindings/AudioABI.h"
#include "game/characters/pose/RangeSoundPlayer.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/services/audio/AudioClipTable.h"
#include "game/world/elements/PresentationElements.h"

namespace CharacterTests
{
namespace
{
struct SourceDouble
{
    System::Object* clip = nullptr;
    bool playing = false;
    float volume = 0.0f;
    bool loop = false;
    int32_t plays = 0;
};

SourceDouble& Source()
{
    static SourceDouble source;
    return source;
}

void EnterSourceDouble()
{
    Source() = SourceDouble{};
    EnterInternalCall<icall::AudioSource_get_isPlaying::Function>(icall::AudioSource_get_isPlaying::kName, [](System::Object*) { return Source().playing; });
    EnterInternalCall<icall::AudioSource_get_clip::Function>(icall::AudioSource_get_clip::kName, [](System::Object*) { return Source().clip; });
    EnterInternalCall<icall::AudioSource_set_clip::Function>(icall::AudioSource_set_clip::kName, [](System::Object*, System::Object* clip) { Source().clip = clip; });
    EnterInternalCall<icall::AudioSource_set_volume::Function>(icall::AudioSource_set_volume::kName, [](System::Object*, float value) { Source().volume = value; });
    EnterInternalCall<icall::AudioSource_set_loop::Function>(icall::AudioSource_set_loop::kName, [](System::Object*, bool value) { Source().loop = value; });
    EnterInternalCall<icall::AudioSource_get_loop::Function>(icall::AudioSource_get_loop::kName, [](System::Object*) { return Source().loop; });
    EnterInternalCall<icall::AudioSource_Play::Function>(icall::AudioSource_Play::kName, [](System::Object*, uint64_t) { ++Source().plays; });
}
} // namespace

TEST_F(CharacterWorldTest, ARangeSoundPlaysItsCueUnlessTheSourceAlreadyPlaysThatClip)
{
    EnterSourceDouble();
    Ref<RederEngine::AudioClip> step = New<RederEngine::AudioClip>(), roar = New<RederEngine::AudioClip>();
    Ref<AudioClipTable> table = Cast<AudioClipTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AudioClipTable>()));
    table->clips = New<AudioClipTable::ClipSlotList>();
    for (const Ref<RederEngine::AudioClip>& clip : {step, roar})
    {
        Ref<ClipSlot> slot = New<ClipSlot>();
        slot->clip = clip;
        table->clips->Add(slot);
    }
    table->clips->get_Item(0)->volume = 0.5f;
    table->clips->get_Item(0)->loop = true;
    Ref<RangeSoundPlayer> player = New<RangeSoundPlayer>();
    player->audioSource = New<RederEngine::AudioSource>();
    player->Play(PoseCue{0, 0.0f}, 0.0f);
    EXPECT_EQ(Source().plays, 0) << "no table, no sound";
    player->soundTable = table;

    player->Play(PoseCue{0, 0.0f}, 0.0f);
    EXPECT_EQ(Source().plays, 1);
    EXPECT_EQ(Source().clip, step.Get());
    EXPECT_FLOAT_EQ(Source().volume, 0.5f);
    EXPECT_TRUE(Source().loop);
    Source().playing = true;
    player->Play(PoseCue{0, 0.0f}, 0.0f);
    EXPECT_EQ(Source().plays, 1) << "the playing clip is not started again";
    player->Play(PoseCue{1, 0.0f}, 0.0f);
    EXPECT_EQ(Source().plays, 2) << "another clip takes the source over";
    EXPECT_EQ(Source().clip, roar.Get());
    EXPECT_FLOAT_EQ(Source().volume, 1.0f);
    EXPECT_THROW(player->Play(PoseCue{2, 0.0f}, 0.0f), ThrownException) << "a cue beyond the table";
}

// A clip table sets a source up with the slot's loaded clip when there is one, without starting it,
// and leaves a source alone that already plays that clip.
TEST_F(CharacterWorldTest, AClipTableAppliesItsSlotUnlessTheSourceAlreadyPlaysIt)
{
    EnterSourceDouble();
    Ref<AudioClipTable> table = Cast<AudioClipTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<AudioClipTable>()));
    table->clips = New<AudioClipTable::ClipSlotList>();
    Ref<ClipSlot> slot = New<ClipSlot>();
    slot->clip = New<RederEngine::AudioClip>();
    slot->volume = 0.6f;
    slot->loop = true;
    table->clips->Add(slot);
    Ref<RederEngine::AudioSource> source = New<RederEngine::AudioSource>();
    EXPECT_TRUE(table->ApplyClip(source, 0));
    EXPECT_EQ(Source().clip, slot->clip.Get());
    EXPECT_FLOAT_EQ(Source().volume, 0.6f);
    EXPECT_TRUE(Source().loop);
    EXPECT_EQ(Source().plays, 0) << "not started";

    // A loaded clip is a live engine object; this world has no audio to make one.
    static unsigned char loadedNative[64];
    slot->loadedClip = New<RederEngine::AudioClip>();
    slot->loadedClip->m_CachedPtr = loadedNative;
    Source().playing = true;
    EXPECT_TRUE(table->ApplyClip(source, 0)) << "the loaded clip replaces the assigned one";
    EXPECT_EQ(Source().clip, slot->loadedClip.Get());
    Source().volume = 0.1f;
    EXPECT_FALSE(table->ApplyClip(source, 0));
    EXPECT_FLOAT_EQ(Source().volume, 0.1f) << "unchanged";
    EXPECT_THROW(table->ApplyClip(source, 1), ThrownException);
    slot->loadedClip->m_CachedPtr = nullptr;
}

// The level's sound element: a loop starts silent and is faded in by its updates, a one-shot plays
// at its volume; a loop already playing keeps its volume.
TEST_F(CharacterWorldTest, AnAudioSourceElementStartsALoopSilentAndAOneShotAtItsVolume)
{
    EnterSourceDouble();
    Ref<AudioSourceElement> element = New<RederEngine::GameObject>(Str("sound"))->AddComponent<AudioSourceElement>();
    element->source = New<RederEngine::AudioSource>();
    element->volume = 0.7f;
    element->set_enabled(false);

    Source().loop = true;
    Source().volume = 0.4f;
    element->Play();
    EXPECT_EQ(Source().plays, 1);
    EXPECT_EQ(Source().volume, 0.0f) << "a loop starts silent";
    EXPECT_TRUE(element->get_enabled()) << "and is faded in by its updates";

    Source().playing = true;
    Source().volume = 0.4f;
    element->Play();
    EXPECT_EQ(Source().volume, 0.4f) << "a loop already playing keeps its volume";

    element->set_enabled(false);
    Source() = {};
    element->Play();
    EXPECT_FLOAT_EQ(Source().volume, 0.7f) << "a one-shot plays at its volume";
    EXPECT_FALSE(element->get_enabled());
    EXPECT_EQ(Source().plays, 1);
}
} // namespace CharacterTests
