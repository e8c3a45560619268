// What a sequence gathers for an editor's preview: each track under its bound object, the clips
// the animator track plays, the active state of switched objects, and a control clip's source,
// which stops at a sequence that controls itself.
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/objects/GameObject.h"
#include "packages/timeline/ActiveStateTrack.h"
#include "packages/timeline/AnimatorTrack.h"
#include "packages/timeline/ControlClipTrack.h"
#include "packages/timeline/tests/SequenceFixture.h"

namespace
{
using namespace RederEngine::Timeline;
using ManagedDirector = RederEngine::Playables::PlayableDirector;

// Writes down each call as a line.
class RecordingSink final : public IPreviewPropertySink
{
public:
    std::vector<std::string> lines;

    void PushActiveGameObject(Ref<RederEngine::GameObject> gameObject) override { lines.push_back("push " + gameObject->get_name()->ToUtf8()); }
    void PopActiveGameObject() override { lines.push_back("pop"); }
    void AddFromClip(Ref<RederEngine::AnimationClip> clip) override { lines.push_back("clip " + clip->get_name()->ToUtf8()); }
    void AddFromAssetClip(Ref<RederEngine::Object> asset, Ref<RederEngine::AnimationClip> clip) override
    {
        lines.push_back("asset clip " + asset->get_name()->ToUtf8() + " " + clip->get_name()->ToUtf8());
    }
    void AddFromName(Ref<RederEngine::Object> target, Ref<System::String> name) override
    {
        lines.push_back("name " + target->get_name()->ToUtf8() + "." + name->ToUtf8());
    }
    void AddFromComponent(Ref<RederEngine::Object> component) override { lines.push_back("component " + component->get_name()->ToUtf8()); }
};

class PreviewTest : public SequenceTest
{
protected:
    Ref<RederEngine::AnimationClip> Clip(const char* name)
    {
        AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
        clip->SetName(name);
        clip->SetLegacy(false);
        return static_cast<RederEngine::AnimationClip*>(GetOrCreateManagedObject(clip));
    }
};

TEST_F(PreviewTest, EachTrackGathersUnderItsBoundObject)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<AnimatorTrack> animator = AddTrack<AnimatorTrack>(sequence);
    animator->set_infiniteClip(Clip("Idle"));
    animator->AddClipForAnimationClip(Clip("Walk"));
    Ref<ActiveStateTrack> active = AddTrack<ActiveStateTrack>(sequence);
    Ref<SequenceClip> shown = active->AddDefaultClip();
    shown->set_animatedClip(Clip("Blink"));
    shown->get_asset()->set_name(Ref<System::String>(NewManagedString("Shown")));

    PlayableDirector& director = NewDirector();
    GameObject& hero = *CreateGameObject("Hero", {"Transform", "Animator"});
    GameObject& door = *CreateGameObject("Door", {"Transform"});
    director.SetGenericBinding(&NativeOf(animator.Get()), &hero);
    director.SetGenericBinding(&NativeOf(active.Get()), &door);
    RecordingSink sink;
    sequence->GatherPreviewProperties(static_cast<ManagedDirector*>(GetOrCreateManagedObject(&director)), sink);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"push Hero", "clip Idle", "clip Walk", "pop", "name Door.m_IsActive"}))
        << "the active-state track gathers its object's state alone";

    RecordingSink unbound;
    sequence->GatherPreviewProperties(nullptr, unbound);
    EXPECT_EQ(unbound.lines, (std::vector<std::string>{"clip Idle", "clip Walk"}));
}

TEST_F(PreviewTest, AControlClipGathersItsSourceAndStopsAtASequenceThatControlsItself)
{
    Ref<SequenceAsset> sequence = NewScriptable<SequenceAsset>();
    Ref<ControlClipTrack> track = AddTrack<ControlClipTrack>(sequence);
    Ref<ControlClipAsset> control = NewScriptable<ControlClipAsset>();
    control->m_SourceObject.m_ExposedName = RederEngine::PropertyName{5};
    control->m_ControlActivation = true;
    control->m_ControlDirectors = true;
    track->AddClipForAsset(control);

    // The source's own director plays this sequence again.
    PlayableDirector& director = NewDirector();
    director.GetGameObject().SetName("Intro");
    director.SetPlayableAsset(&NativeOf(sequence.Get()));
    director.GetExposedReferences().SetReferenceValue(5, director.GetGameObject().GetInstanceID());
    RecordingSink sink;
    sequence->GatherPreviewProperties(static_cast<ManagedDirector*>(GetOrCreateManagedObject(&director)), sink);
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"name Intro.m_IsActive"}));
    EXPECT_EQ(StaticsOf<ControlClipAsset>().gatheringDirectors->get_Count(), 0) << "the guard is let go";
}
} // namespace
