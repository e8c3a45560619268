// What the serialization attributes and callbacks of a script class change in its transfers.
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/fields/tests/ScriptFieldsFixture.h"

using namespace fields_test;

namespace
{
bool Logged(const LogCapture& log, const std::string& text, const std::string& frame)
{
    for (const CapturedLogRecord& record : log.Records())
        if (record.message.find(text) != std::string::npos && record.stackTrace.find(frame) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST_F(ScriptFieldsTest, OnlySerializeFieldCarriesAPrivateField)
{
    Skips* stored = New<Skips>();
    stored->kept = 1;
    stored->hidden = 2;
    stored->shown = 3;
    TypeTree tree;
    BuildTree(stored, tree);
    EXPECT_TRUE(tree.Root().FindChildByPath("hidden").IsEnd());

    Skips* binary = New<Skips>();
    Read(binary, Write(stored));
    Skips* typed = New<Skips>();
    ReadTree(typed, tree, Write(stored));
    for (Skips* read : {binary, typed})
    {
        EXPECT_EQ(1, read->kept);
        EXPECT_EQ(0, read->hidden);
        EXPECT_EQ(3, read->shown);
    }
}

TEST_F(ScriptFieldsTest, RenamedFieldsReadWhatWasStoredUnderTheirFormerNames)
{
    BeforeRename* stored = New<BeforeRename>();
    stored->hp = 42;
    stored->scores = System::Array<int32_t>::New(2);
    stored->scores->begin()[1] = 7;
    stored->place = {1.0f, 2.0f, 3.0f};
    TypeTree tree;
    BuildTree(stored, tree);

    Renamed* renamed = New<Renamed>();
    renamed->goal = New<Texture2D>();
    ReadTree(renamed, tree, Write(stored));
    EXPECT_EQ(42, renamed->health);
    ASSERT_NE(nullptr, renamed->points.Get());
    EXPECT_EQ(7, renamed->points->begin()[1]);
    EXPECT_EQ(nullptr, renamed->goal.Get()) << "the stored null reference was read";
    EXPECT_EQ(3.0f, renamed->position.z);

    // Data stored under the current names is read as it is.
    renamed->health = 5;
    TypeTree current;
    BuildTree(renamed, current);
    Renamed* again = New<Renamed>();
    ReadTree(again, current, Write(renamed));
    EXPECT_EQ(5, again->health);
}

TEST_F(ScriptFieldsTest, TypeTreesCallOnAfterDeserializeOncePerReadAndBuildingCallsNothing)
{
    ReferenceHolder* holder = New<ReferenceHolder>();
    TypeTree tree;
    const dynamic_array<uint8_t> bytes = Write(holder);
    ReferenceHolder::s_Before = ReferenceHolder::s_After = 0;
    BuildTree(holder, tree);
    EXPECT_EQ(0, ReferenceHolder::s_Before + ReferenceHolder::s_After);
    ReadTree(holder, tree, bytes);
    ReadTree(holder, tree, bytes);
    EXPECT_EQ(0, ReferenceHolder::s_Before);
    EXPECT_EQ(2, ReferenceHolder::s_After);
    ReadTree(holder, tree, bytes, kTransferCloneRead);
    EXPECT_EQ(2, ReferenceHolder::s_After) << "not while cloning";
}

TEST_F(ScriptFieldsTest, AThrowingCallbackIsLoggedWithItsStackAndTheTransferGoesOn)
{
    ThrowingReceiver* stored = New<ThrowingReceiver>();
    stored->value = 9;
    TypeTree tree;
    BuildTree(stored, tree);
    ThrowingReceiver::s_After = 0;
    LogCapture log;
    const dynamic_array<uint8_t> bytes = Write(stored);
    EXPECT_TRUE(Logged(log, "before serialize failed", "ThrowingReceiver:OnBeforeSerialize()"));
    EXPECT_EQ(FromWords({9}).size(), bytes.size()) << "the fields are written all the same";

    ThrowingReceiver* binary = New<ThrowingReceiver>();
    Read(binary, bytes);
    ThrowingReceiver* typed = New<ThrowingReceiver>();
    ReadTree(typed, tree, bytes);
    EXPECT_EQ(9, binary->value);
    EXPECT_EQ(9, typed->value);
    EXPECT_EQ(2, ThrowingReceiver::s_After);
    EXPECT_TRUE(Logged(log, "after deserialize failed", "ThrowingReceiver:OnAfterDeserialize()"));
}
