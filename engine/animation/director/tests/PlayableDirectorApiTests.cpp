// The director as scripts see it: the wrappers over the internal calls, their null rules and the
// graph value they hand out.
#include "api/director/PlayableDirector.h"
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"

namespace
{
using ManagedDirector = RederEngine::Playables::PlayableDirector;

Ref<ManagedDirector> ManagedOf(PlayableDirector& director)
{
    return static_cast<ManagedDirector*>(GetOrCreateManagedObject(&director));
}

TEST_F(DirectorTest, ScriptsReachTheDirectorThroughItsWrapper)
{
    PlayableDirector& director = NewDirector();
    Ref<ManagedDirector> managed = ManagedOf(director);
    EXPECT_FALSE(managed->get_playableGraph().IsValid()) << "no graph: the null graph value";
    EXPECT_EQ(managed->get_playableAsset().Get(), nullptr);
    EXPECT_EQ(managed->get_wrapMode(), RederEngine::Playables::DirectorWrapMode::None);

    Object& asset = NewAsset(10.0);
    director.SetPlayableAsset(&asset);
    managed->Play();
    EXPECT_TRUE(managed->get_playableGraph().IsValid());
    EXPECT_EQ(static_cast<System::Object*>(managed->get_playableAsset().Get()), GetOrCreateManagedObject(&asset));
    managed->set_time(2.5);
    managed->Pause();
    EXPECT_EQ(managed->get_time(), 2.5) << "the root's time at the pause";
}

TEST_F(DirectorTest, ScriptLookupsAnswerNullForMissingKeysAndEntries)
{
    PlayableDirector& director = NewDirector();
    Ref<ManagedDirector> managed = ManagedOf(director);
    GameObject& key = *CreateGameObject("Key", {"Transform"});
    GameObject& value = *CreateGameObject("Value", {"Transform"});
    director.SetGenericBinding(&key, &value);
    EXPECT_EQ(managed->GetGenericBinding(nullptr).Get(), nullptr);
    EXPECT_EQ(static_cast<System::Object*>(managed->GetGenericBinding(static_cast<RederEngine::Object*>(GetOrCreateManagedObject(&key))).Get()),
              GetOrCreateManagedObject(&value));

    director.GetExposedReferences().SetReferenceValue(3, 987654);
    bool found = false;
    EXPECT_EQ(managed->GetReferenceValue(RederEngine::PropertyName{3}, found).Get(), nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(managed->GetReferenceValue(RederEngine::PropertyName{4}, found).Get(), nullptr);
    EXPECT_FALSE(found);
}

TEST_F(DirectorTest, ADestroyedDirectorThrowsAnEmptyNullReference)
{
    PlayableDirector& director = NewDirector();
    Ref<ManagedDirector> managed = ManagedOf(director);
    DestroyObjectHighLevel(&director);
    EXPECT_EQ(ThrownText([&] { managed->Play(); }), "System.NullReferenceException: ");
}
} // namespace
