// The director's play states over real graphs: what it does without an asset, its notifications,
// stopping at the end, building and releasing its graph, and reading older stored versions.
#include <cmath>
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"

namespace
{
PlayableGraph* GraphOf(PlayableDirector& director)
{
    return PlayableGraph::FromHandle(director.GetGraphHandle());
}

TEST_F(DirectorTest, ADirectorWithoutAnAssetDoesNothingAndSaysNothing)
{
    PlayableDirector& director = NewDirector();
    WatchNotifications(director);
    LogCapture log;
    director.Play();
    director.Pause();
    director.Evaluate();
    director.Stop();
    EXPECT_EQ(GraphOf(director), nullptr);
    EXPECT_EQ(director.GetTime(), 0.0);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_TRUE(notifications.empty());
}

TEST_F(DirectorTest, PlayBuildsOneGraphWithARootOutputAndNotifiesOnce)
{
    PlayableDirector& director = NewDirector();
    WatchNotifications(director);
    director.SetPlayableAsset(&NewAsset());
    director.Play();
    director.Play();
    PlayableGraph* graph = GraphOf(director);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetName(), "Cutscene.PlayableDirector");
    EXPECT_TRUE(graph->IsPlaying());
    ASSERT_EQ(graph->GetOutputs().size(), 1u) << "the asset made no output, so the director adds \"root\"";
    EXPECT_EQ(graph->GetOutputs()[0]->GetOutputKind(), kOutputKindScript);
    EXPECT_EQ(std::vector<std::string>{"play"}, notifications);
    EXPECT_EQ(Playable::FromHandle(director.GetRootPlayableHandle())->GetDuration(), 2.0) << "the asset's duration";
}

TEST_F(DirectorTest, TheDirectorLinksTheClipsItsGraphPlaysAndADeletedClipReleasesTheGraph)
{
    PlayableDirector& director = NewDirector();
    AnimationClip& clip = *NewObject<AnimationClip>(kMemAnimation);
    Object& asset = NewAsset();
    PlayClipIn(asset, clip);
    director.SetPlayableAsset(&asset);
    director.Play();
    ASSERT_NE(GraphOf(director), nullptr);
    EXPECT_EQ(director.GetLinkedMotionCount(), 1u);
    EXPECT_EQ(clip.GetUserCount(), 1u);
    director.Stop();
    EXPECT_EQ(clip.GetUserCount(), 0u) << "a released graph drops its links on both sides";

    director.Play();
    ASSERT_EQ(clip.GetUserCount(), 1u);
    DestroyObject(&clip);
    EXPECT_EQ(GraphOf(director), nullptr) << "the deleted clip's message released the graph";
    EXPECT_EQ(director.GetLinkedMotionCount(), 0u);

    AnimationClip& other = *NewObject<AnimationClip>(kMemAnimation);
    PlayClipIn(asset, other);
    director.Play();
    ASSERT_EQ(other.GetUserCount(), 1u);
    DestroyObjectHighLevel(&director.GetGameObject());
    EXPECT_EQ(other.GetUserCount(), 0u) << "a director that goes first unlinks itself";
    DestroyObject(&other);
}

TEST_F(DirectorTest, PauseKeepsTheTimeAndStopDropsTheGraph)
{
    PlayableDirector& director = NewDirector();
    WatchNotifications(director);
    director.SetInitialTime(0.25);
    director.SetPlayableAsset(&NewAsset(10.0));
    director.Play();
    Step(director, 0.0);
    Step(director, 0.5);
    director.Pause();
    director.Pause();
    EXPECT_EQ(director.GetPlayState(), 0);
    EXPECT_DOUBLE_EQ(director.GetTime(), 0.5);
    director.Stop();
    EXPECT_EQ(GraphOf(director), nullptr);
    EXPECT_EQ(director.GetTime(), 0.25) << "back to the initial time";
    EXPECT_EQ((std::vector<std::string>{"play", "pause", "stop"}), notifications);

    director.Stop();
    EXPECT_EQ(notifications.size(), 3u) << "no graph, no stop notification";
}

TEST_F(DirectorTest, OnlyWrapModeNoneStopsAtTheEnd)
{
    for (int32_t wrap : {0, 1, 2})
    {
        PlayableDirector& director = NewDirector();
        notifications.clear();
        WatchNotifications(director);
        director.SetWrapMode(wrap);
        director.SetInitialTime(0.5);
        director.SetPlayableAsset(&NewAsset(1.0));
        director.Play();
        for (int frame = 0; frame < 4; ++frame)
        {
            Step(director, 0.4);
            director.LateUpdate();
        }
        if (wrap == 2)
        {
            EXPECT_EQ((std::vector<std::string>{"play", "stop"}), notifications);
            EXPECT_EQ(GraphOf(director), nullptr);
            EXPECT_EQ(director.GetTime(), 0.5);
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{"play"}, notifications) << "wrap " << wrap;
            EXPECT_NE(GraphOf(director), nullptr);
        }
    }
}

TEST_F(DirectorTest, AnAssetWithoutAPlayableLeavesNoGraph)
{
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NewAsset(1.0, true));
    LogCapture log;
    director.Play();
    EXPECT_EQ(GraphOf(director), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "PlayableAsset returned a null Playable on Instantiate");
}

TEST_F(DirectorTest, SetTimeWithoutAGraphStartsTheNextGraphThere)
{
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NewAsset(5.0));
    director.SetTime(3.0);
    director.Evaluate();
    ASSERT_NE(GraphOf(director), nullptr);
    EXPECT_EQ(director.GetTime(), 3.0);
}

TEST_F(DirectorTest, DisablingKeepsTheGraphAndDeactivatingReleasesItBothKeepTheTime)
{
    PlayableDirector& director = NewDirector();
    director.SetPlayableAsset(&NewAsset(10.0));
    director.Play();
    director.SetTime(1.5);

    director.SetEnabled(false);
    ASSERT_NE(GraphOf(director), nullptr);
    EXPECT_FALSE(GraphOf(director)->IsPlaying());
    director.SetEnabled(true);
    EXPECT_TRUE(GraphOf(director)->IsPlaying()) << "enabling resumes";

    director.GetGameObject().SetSelfActive(false);
    EXPECT_EQ(GraphOf(director), nullptr);
    EXPECT_EQ(director.GetTime(), 1.5);
    director.GetGameObject().SetSelfActive(true);
    ASSERT_NE(GraphOf(director), nullptr) << "it played, so it plays again";
    EXPECT_EQ(director.GetTime(), 1.5);
}

TEST_F(DirectorTest, PlayOnAnInactiveObjectBuildsNothing)
{
    PlayableDirector& director = NewDirector(false);
    director.SetPlayableAsset(&NewAsset());
    director.Play();
    EXPECT_EQ(GraphOf(director), nullptr);
}

// The stored layout of version 1, whose wrap mode was "m_ExtrapolationMode".
struct StoredDirectorV1
{
    PPtr<Object> gameObject;
    uint8_t enabled = 1;
    PPtr<Object> asset;
    int32_t initialState = 0;
    int32_t extrapolation = 1;
    int32_t updateMode = 3;
    double initialTime = 4.0;
    static const char* GetTypeString() { return "PlayableDirector"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(asset, "m_PlayableAsset");
        transfer.Transfer(initialState, "m_InitialState");
        transfer.Transfer(extrapolation, "m_ExtrapolationMode");
        transfer.Transfer(updateMode, "m_DirectorUpdateMode");
        transfer.Transfer(initialTime, "m_InitialTime");
    }
};

template<class Stored>
void ReadStoredDirector(Stored& stored, PlayableDirector& director)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(stored));
        build.BeginTransfer("Base", Stored::GetTypeString(), &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(stored);
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    transfer.BeginTransfer("Base", "PlayableDirector", nullptr, false);
    director.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetReader().End();
}

TEST_F(DirectorTest, VersionOneReadsTheWrapModeFromTheExtrapolationMode)
{
    StoredDirectorV1 stored;
    PlayableDirector& director = NewDirector();
    ReadStoredDirector(stored, director);
    EXPECT_EQ(director.GetWrapMode(), 1);
    EXPECT_EQ(director.GetUpdateMode(), 3);
    EXPECT_EQ(director.GetInitialTime(), 4.0);
}

// Version 2 kept the scene objects of each asset in "m_SceneReferences".
struct StoredSceneReferences
{
    PPtr<Object> asset;
    dynamic_array<PPtr<GameObject>> sceneReferences{kMemTempAlloc};
    static const char* GetTypeString() { return "DirectorSceneReferences"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(asset, "asset");
        TransferArray(transfer, sceneReferences, "sceneReferences", 12);
    }
};

struct StoredDirectorV2
{
    dynamic_array<StoredSceneReferences> references{kMemTempAlloc};
    static const char* GetTypeString() { return "PlayableDirector"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        TransferArray(transfer, references, "m_SceneReferences", 16);
    }
};

TEST_F(DirectorTest, VersionTwoBindsEachAssetToItsFirstSceneObject)
{
    Object& asset = NewAsset();
    PlayableDirector& director = NewDirector();
    GameObject& hero = director.GetGameObject();
    StoredDirectorV2 stored;
    stored.references.resize_initialized(1);
    stored.references[0].asset = &asset;
    stored.references[0].sceneReferences.push_back(PPtr<GameObject>(&hero));
    ReadStoredDirector(stored, director);
    EXPECT_EQ(director.GetGenericBinding(&asset), &hero);
}
} // namespace
