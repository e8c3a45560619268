// Script callback tables, their ids and generations, script field paths and the PlayableAsset
// bridge.
#include <gmock/gmock.h>
#include "engine/animation/playables/PlayableAssets.h"
#include "engine/animation/playables/tests/PlayablesFixture.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
using namespace playables_fixture;

class ScriptPlayableTables : public PlayablesTest
{
};

int32_t NonNullEntries(const ScriptCallbackTable& table)
{
    int32_t count = 0;
    for (ManagedMethod* method : table.methods)
        count += method != nullptr ? 1 : 0;
    return count;
}

TEST_F(ScriptPlayableTables, IdsCarryTheGenerationAndTheIndex)
{
    Manager().ClearScriptTables();
    const int16_t first = Manager().GetScriptTableId(RecordingBehaviour::ClassOf());
    const int16_t second = Manager().GetScriptTableId(ProcessOnlyBehaviour::ClassOf());
    EXPECT_EQ((first & 3) | (1 << 2), first);
    EXPECT_EQ((first & 3) | (2 << 2), second);
    EXPECT_EQ(first, Manager().GetScriptTableId(RecordingBehaviour::ClassOf())) << "looked up once";
    EXPECT_EQ(10, NonNullEntries(Manager().GetScriptTable(first)));
    EXPECT_EQ(1, NonNullEntries(Manager().GetScriptTable(second)));
    EXPECT_NE(nullptr, Manager().GetScriptTable(second).methods[kCallbackProcessFrame]);

    Manager().ClearScriptTables();
    EXPECT_EQ(0, NonNullEntries(Manager().GetScriptTable(first))) << "an old id answers the all-null table";
    EXPECT_EQ(0, NonNullEntries(Manager().GetScriptTable(int16_t(first + 4 * 50))));
}

TEST_F(ScriptPlayableTables, ClassesGetTheirOwnTablesWithInheritedEntries)
{
    const int16_t base = Manager().GetScriptTableId(ProcessOnlyBehaviour::ClassOf());
    const int16_t derived = Manager().GetScriptTableId(DerivedBehaviour::ClassOf());
    EXPECT_NE(base, derived);
    EXPECT_EQ(2, NonNullEntries(Manager().GetScriptTable(derived)));
    EXPECT_EQ(-1, Manager().GetScriptTableId(SilentBehaviour::ClassOf())) << "the base's own methods do not count";
}

TEST_F(ScriptPlayableTables, ACallbacklessScriptStillKeepsItsGraphOnTheMainThread)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    graph->Play();
    Manager().ProcessGraphCommands();
    ASSERT_EQ(1u, Manager().GetJobList(2).size());
    ScriptPlayables::SetScriptInstance(root, NewManagedObject(SilentBehaviour::ClassOf()));
    EXPECT_EQ(-1, root.GetStoredScriptTableId());
    EXPECT_FALSE(root.CanEvaluateInJob());
    // The job evaluation finds out and queues the switch.
    Manager().UpdatePhase(2);
    Manager().ProcessGraphCommands();
    EXPECT_TRUE(Manager().GetJobList(2).empty());
    EXPECT_EQ(1u, Manager().GetMainList(2).size());
}

TEST_F(ScriptPlayableTables, CreateAndDestroyCallbacksBracketTheNode)
{
    PlayableGraph& graph = NewGraph();
    Playable* node = graph.CreatePlayable(kPlayableKindGeneric);
    CallLog().clear();
    ScriptPlayables::SetScriptInstance(*node, NewManagedObject(RecordingBehaviour::ClassOf()));
    graph.DestroyPlayable(node->GetHandle());
    Manager().ProcessGraphCommands();
    EXPECT_THAT(CallNames(), testing::ElementsAre("OnPlayableCreate", "OnPlayableDestroy"));
}

TEST_F(ScriptPlayableTables, FieldPathsResolveThroughEmbeddedStructs)
{
    System::Object* object = NewManagedObject(AnimatedFields::ClassOf());
    ScriptFieldInfo info{};
    ASSERT_TRUE(ScriptPlayables::ResolveFieldPath("inner.value", object, info));
    EXPECT_EQ(28, info.offset);
    EXPECT_EQ(12, info.typeCode);
    ASSERT_TRUE(ScriptPlayables::ResolveFieldPath("speed", object, info));
    EXPECT_EQ(16, info.offset);
    EXPECT_FALSE(ScriptPlayables::ResolveFieldPath("count", object, info)) << "ints are not animated";
    EXPECT_FALSE(ScriptPlayables::ResolveFieldPath("missing", object, info));
    EXPECT_FALSE(ScriptPlayables::ResolveFieldPath("inner.value.more", object, info));

    ASSERT_TRUE(ScriptPlayables::ResolveFieldPath("enabled", object, info));
    AnimatedFields* fields = static_cast<AnimatedFields*>(object);
    ScriptPlayables::SetFieldValue(info, object, 0.0005f);
    EXPECT_FALSE(fields->enabled);
    ScriptPlayables::SetFieldValue(info, object, -0.5f);
    EXPECT_TRUE(fields->enabled);
    ASSERT_TRUE(ScriptPlayables::ResolveFieldPath("speed", object, info));
    ScriptPlayables::SetFieldValue(info, object, 1.5f);
    EXPECT_EQ(1.5, fields->speed);
}
} // namespace

namespace
{
TEST(PlayableAssetBridge, ExposedReferencesAreFoundByIdAndMissingAssetsAnswerNothing)
{
    dynamic_array<ExposedReference> table(kMemTempAlloc);
    table.push_back({3, 0});
    table.push_back({8, 0});
    bool found = false;
    EXPECT_EQ(nullptr, FindExposedReference(table, 8, found));
    EXPECT_TRUE(found) << "found, though the instance ID names no object";
    FindExposedReference(table, 5, found);
    EXPECT_FALSE(found);
    FindExposedReference(table, 9, found);
    EXPECT_FALSE(found);

    EXPECT_FALSE(IsPlayableAsset(0));
    double duration = 7.0;
    EXPECT_FALSE(GetPlayableAssetDuration(0, duration));
    EXPECT_EQ(7.0, duration);
    EXPECT_EQ(nullptr, CreatePlayableFromAsset(0, kNullPlayableHandle, nullptr).node);
}
} // namespace
