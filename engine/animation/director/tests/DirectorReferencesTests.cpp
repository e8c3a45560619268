// The director's two tables: exposed-reference keys stored as text, the sorted lookups, the
// first-entry rule of the generic bindings and how bindings become output targets.
#include <cstring>
#include "engine/animation/clips/AnimationEvent.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/TexturePlayableOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Director/AudioPlayableOutput.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/textures/RenderTexture.h"

namespace
{
TEST(DirectorReferenceKeys, TextKeysParseLikeSignedDecimals)
{
    const struct
    {
        const char* text;
        int32_t id;
    } cases[] = {{" 42", 42}, {"-7x", -7}, {"abc", 0}, {"", 0}, {"\t+9", 9}, {"-", 0}, {"4294967297", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ParsePropertyNameText(c.text, std::strlen(c.text)), c.id) << '"' << c.text << '"';
    EXPECT_EQ(FormatPropertyNameText(42), "42");
}

// The binary form of one table: count, then per entry the key text (padded) and a reference.
dynamic_array<uint8_t> StoredTable(std::initializer_list<const char*> keys)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    auto put = [&](const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    const int32_t count = int32_t(keys.size());
    put(&count, 4);
    int32_t fileID = 0;
    int64_t pathID = 0;
    for (const char* key : keys)
    {
        const int32_t length = int32_t(std::strlen(key));
        put(&length, 4);
        put(key, size_t(length));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        put(&fileID, 4);
        put(&pathID, 8);
    }
    return bytes;
}

TEST(DirectorReferenceTable, ATableReadOutOfOrderIsSortedForTheSearch)
{
    ExposedReferenceTable table;
    ASSERT_TRUE(ReadBinaryBytes(table, StoredTable({"5", "-3", "9"})));
    ASSERT_EQ(table.GetReferences().size(), 3u);
    EXPECT_EQ(table.GetReferences()[0].id, -3);
    for (int32_t id : {5, -3, 9})
    {
        bool found = false;
        EXPECT_EQ(table.GetReferenceValue(id, found), nullptr);
        EXPECT_TRUE(found) << id;
    }
    bool found = true;
    table.GetReferenceValue(6, found);
    EXPECT_FALSE(found);

    ExposedReferenceTable written;
    written.SetReferenceValue(42, 0);
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(written);
    ASSERT_EQ(bytes.size(), 4u + 4u + 4u + 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 8, 2), "42");
}

TEST(DirectorReferenceTable, ACountBeyondTheDataFailsTheRead)
{
    dynamic_array<uint8_t> bytes = StoredTable({"1"});
    bytes[0] = 200;
    ExposedReferenceTable table;
    LogCapture log;
    EXPECT_FALSE(ReadBinaryBytes(table, bytes));
    EXPECT_TRUE(table.GetReferences().empty());
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(DirectorTest, TheFirstBindingOfAKeyDecides)
{
    PlayableDirector& director = NewDirector();
    Object& key = NewAsset();
    GameObject& first = *CreateGameObject("First", {"Transform"});
    GameObject& second = *CreateGameObject("Second", {"Transform"});
    EXPECT_EQ(director.GetGenericBinding(nullptr), nullptr);
    director.SetGenericBinding(&key, &first);
    director.SetGenericBinding(&key, &second);
    ASSERT_EQ(director.GetGenericBindings().size(), 1u) << "a set replaces the first entry's value";
    EXPECT_EQ(director.GetGenericBinding(&key), &second);
    director.SetGenericBinding(nullptr, &first);
    EXPECT_EQ(director.GetGenericBindings().size(), 1u);
}

TEST_F(DirectorTest, AnAnimationOutputTakesTheAnimatorOfItsBoundObject)
{
    Object& asset = NewAsset(2.0, false, true);
    GameObject& plain = *CreateGameObject("Plain", {"Transform"});
    GameObject& animated = *CreateGameObject("Animated", {"Transform", "Animator"});
    for (GameObject* bound : {&plain, &animated})
    {
        PlayableDirector& director = NewDirector();
        director.SetPlayableAsset(&asset);
        director.SetGenericBinding(&asset, bound);
        director.Play();
        PlayableGraph* graph = PlayableGraph::FromHandle(director.GetGraphHandle());
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetOutputs().size(), 1u) << "no root output beside the asset's own";
        auto* output = dynamic_cast<AnimationPlayableOutput*>(graph->GetOutputs()[0]);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->GetTarget(), bound->QueryComponent<Animator>()) << bound->GetName();
        director.Stop();
    }
}

TEST_F(DirectorTest, ATextureOutputTakesOnlyARenderTexture)
{
    Object& asset = NewAsset();
    static_cast<director_tests::TestSequenceAsset*>(GetOrCreateManagedObject(&asset))->textureOutput = true;
    RenderTexture& target = *NewObject<RenderTexture>();
    GameObject& other = *CreateGameObject("Other", {"Transform"});
    for (Object* bound : {static_cast<Object*>(&target), static_cast<Object*>(&other)})
    {
        PlayableDirector& director = NewDirector();
        director.SetPlayableAsset(&asset);
        director.SetGenericBinding(&asset, bound);
        director.Play();
        PlayableGraph& graph = *PlayableGraph::FromHandle(director.GetGraphHandle());
        ASSERT_EQ(graph.GetOutputs().size(), 1u);
        auto& output = static_cast<TexturePlayableOutput&>(*graph.GetOutputs()[0]);
        ASSERT_EQ(output.GetOutputKind(), kOutputKindTexture);
        EXPECT_EQ(output.GetTarget(), bound == &target ? target.GetInstanceID() : 0) << bound->GetName();
        director.Stop();
    }
}

TEST_F(DirectorTest, AnAudioOutputTakesTheAudioSourceOfItsBinding)
{
    Object& asset = NewAsset();
    static_cast<director_tests::TestSequenceAsset*>(GetOrCreateManagedObject(&asset))->audioOutput = true;
    GameObject& speaker = *CreateGameObject("Speaker", {"Transform", "AudioSource"});
    GameObject& silent = *CreateGameObject("Silent", {"Transform"});
    AudioSource* source = speaker.QueryComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    const std::pair<Object*, AudioSource*> cases[] = {{&speaker, source}, {source, source}, {&silent, nullptr}};
    for (const auto& [bound, expected] : cases)
    {
        PlayableDirector& director = NewDirector();
        director.SetPlayableAsset(&asset);
        director.SetGenericBinding(&asset, bound);
        director.Play();
        PlayableGraph& graph = *PlayableGraph::FromHandle(director.GetGraphHandle());
        ASSERT_EQ(graph.GetOutputs().size(), 1u);
        auto* output = dynamic_cast<AudioPlayableOutput*>(graph.GetOutputs()[0]);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->GetTarget(), expected) << bound->GetName();
        director.Stop();
    }
}

TEST_F(DirectorTest, ExposedReferencesAnswerFoundForEntriesThatDoNotLoad)
{
    PlayableDirector& director = NewDirector();
    GameObject& prop = *CreateGameObject("Prop", {"Transform"});
    director.GetExposedReferences().SetReferenceValue(7, prop.GetInstanceID());
    director.GetExposedReferences().SetReferenceValue(8, 987654);
    bool found = false;
    EXPECT_EQ(director.GetReferenceValue(7, found), &prop);
    EXPECT_TRUE(found);
    EXPECT_EQ(director.GetReferenceValue(8, found), nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(director.GetReferenceValue(9, found), nullptr);
    EXPECT_FALSE(found);
}
} // namespace
