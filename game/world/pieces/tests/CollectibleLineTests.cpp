// Collectible lines on the real 2D world: what collecting reports and counts, pieces collected in
// an earlier visit, the marks and snapshot state, and the three ways pieces come out.
#include <cmath>
#include <string>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/tests/CharacterWorld.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/pieces/CollectibleLineElement.h"
#include "game/world/pieces/tests/PieceRig.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/session/progress/ProgressStore.h"

namespace CharacterTests
{
using RederEngine::GameObject;

class CollectibleLineTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        StaticsOf<PieceSupply>() = {};
        StaticsOf<ActionManager>().instance = nullptr;
        StaticsOf<PieceSupply>().prefab = MakePiecePrefab(0.0f);
        Ref<GameObject> owner = New<GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        owner->SetActive(true);
        runtime->runState = New<LevelRunState>();
        log = New<System::Collections::Generic::List<System::String>>();
        values = New<System::Collections::Generic::List<System::Object>>();
        StaticsOf<GameConfig>().instance = GameConfig::Create();
    }
    void TearDown() override
    {
        StaticsOf<GameConfig>().instance = nullptr;
        CharacterWorldTest::TearDown();
    }
    // A line of `count` points one unit apart from (1, 2), wired to a probe on outputs 0 and 1.
    Ref<CollectibleLineElement> MakeLine(int32_t count)
    {
        Ref<CollectibleLineElement> line = New<GameObject>(Str("line"))->AddComponent<CollectibleLineElement>();
        line->offset = {1.0f, 2.0f};
        line->points = System::Array<RederEngine::Vector2>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*line->points)[i] = {static_cast<float>(i), 0.0f};
        Ref<GameTests::WireProbe> probe = New<GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
        probe->label = Str("probe");
        probe->log = log;
        probe->values = values;
        line->Connect(0, probe, 0);
        line->Connect(1, probe, 1);
        line->StartInLevel(runtime);
        return line;
    }
    std::string Reported()
    {
        std::string text;
        for (int32_t i = 0; i < log->get_Count(); ++i)
        {
            text += (*log)[i]->ToUtf8();
            if (text.ends_with(":0")) // output 0 carries the index
                text += "=" + std::to_string(static_cast<int32_t>(Unbox<float>((*values)[i])));
            text += " ";
        }
        log->Clear();
        values->Clear();
        return text;
    }
    // Frames of the given length through the action manager.
    void Frames(int32_t count, float seconds)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Tick(seconds);
            ActionManager::get_Instance()->Update();
        }
    }
    int32_t Placed(const Ref<CollectibleLineElement>& line)
    {
        int32_t placed = 0;
        for (int32_t i = 0; i < line->pieces->get_Length(); ++i)
            placed += (*line->pieces)[i] ? 1 : 0;
        return placed;
    }
    Ref<LevelRuntime> runtime;
    Ref<System::Collections::Generic::List<System::String>> log;
    Ref<System::Collections::Generic::List<System::Object>> values;
};

TEST_F(CollectibleLineTest, EachCollectionIsReportedAndCountedAndTheLastOnceMore)
{
    Ref<CollectibleLineElement> line = MakeLine(3);
    line->Start();
    ASSERT_EQ(Placed(line), 3);
    EXPECT_EQ((*line->pieces)[2]->get_Position().x, 3.0f);
    EXPECT_EQ((*line->pieces)[2]->get_gameObject()->get_layer(), CollectibleLineElement::kPieceLayer);
    Ref<PooledPiece> first = (*line->pieces)[1];
    first->touch->Touch();
    first->touch->Touch(); // touched twice: once
    (*line->pieces)[0]->touch->Touch();
    EXPECT_EQ(Reported(), "probe:0=1 probe:0=0 ");
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf()) << "back in the pool";

    Ref<System::Array<bool>> marks = System::Array<bool>::New(3);
    int32_t index = 0;
    line->WriteBits(marks, index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(std::string() + ((*marks)[0] ? '1' : '0') + ((*marks)[1] ? '1' : '0') + ((*marks)[2] ? '1' : '0'), "001");

    (*line->pieces)[2]->touch->Touch();
    EXPECT_EQ(Reported(), "probe:0=2 probe:1 ");
    EXPECT_EQ(runtime->runState->ownCount, 3);
    const Ref<System::Array<uint8_t>> state = Cast<System::Array<uint8_t>>(line->GetState());
    EXPECT_EQ((*state)[0] + (*state)[1] + (*state)[2], 3);
}

TEST_F(CollectibleLineTest, APieceCollectedInAnEarlierVisitLooksFadedCountsNothingButStillReports)
{
    Ref<CollectibleLineElement> line = MakeLine(2);
    Ref<System::Array<bool>> marks = System::Array<bool>::New(2);
    (*marks)[0] = true; // never collected
    int32_t index = 0;
    line->ReadBits(marks, index);
    line->Start();
    EXPECT_FLOAT_EQ((*line->pieces)[1]->animPlayer->get_Color().a, PooledPiece::kCollectedBeforeAlpha);
    EXPECT_FLOAT_EQ((*line->pieces)[0]->animPlayer->get_Color().a, PooledPiece::kLookAlpha);
    (*line->pieces)[1]->touch->Touch();
    EXPECT_EQ(runtime->runState->ownCount, 0);
    (*line->pieces)[0]->touch->Touch();
    EXPECT_EQ(runtime->runState->ownCount, 1);
    EXPECT_EQ(Reported(), "probe:0=1 probe:0=0 probe:1 ");

    Ref<System::Array<bool>> after = System::Array<bool>::New(2);
    index = 0;
    line->WriteBits(after, index);
    EXPECT_FALSE((*after)[0] || (*after)[1]);
}

TEST_F(CollectibleLineTest, CollectAndAppearEffectsAreTheConfigurations)
{
    Ref<GameConfig> config = MakeEffectsConfig({"appear", "first", "repeat"});
    config->appearEffect = 0;
    config->firstCollectEffect = 1;
    config->repeatCollectEffect = 2;
    StaticsOf<GameConfig>().instance = config;
    Ref<RederEngine::Transform> root = runtime->get_Root();
    using Effect = std::pair<std::string, float>;
    Ref<CollectibleLineElement> line = MakeLine(2);
    Ref<System::Array<bool>> marks = System::Array<bool>::New(2);
    (*marks)[0] = true; // piece 1 was collected in an earlier visit
    int32_t index = 0;
    line->ReadBits(marks, index);
    line->Start();
    EXPECT_TRUE(EffectsUnder(root).empty()) << "placed pieces make no effect";
    (*line->pieces)[1]->touch->Touch();
    ASSERT_FALSE(EffectsUnder(root).empty());
    EXPECT_EQ(EffectsUnder(root).back(), (Effect{"repeat", 2.0f}));
    (*line->pieces)[0]->touch->Touch();
    EXPECT_EQ(EffectsUnder(root).back(), (Effect{"first", 1.0f}));

    MakeLine(1)->OnInput(3, nullptr);
    EXPECT_EQ(EffectsUnder(root).back(), (Effect{"appear", 1.0f}));
}

TEST_F(CollectibleLineTest, ARestoredStateCollectsItsPiecesAgainThroughTheOutputs)
{
    Ref<CollectibleLineElement> line = MakeLine(3);
    line->Start();
    Ref<System::Array<uint8_t>> state = System::Array<uint8_t>::New(3);
    (*state)[0] = 1;
    (*state)[2] = 1;
    line->SetState(state);
    line->SetState(state);
    EXPECT_EQ(Reported(), "probe:0=0 probe:0=2 ");
    EXPECT_EQ(Placed(line), 1);
    EXPECT_EQ(runtime->runState->ownCount, 0) << "restoring counts nothing";
}

TEST_F(CollectibleLineTest, AnEmittedLineSlidesOutOfThePointOneSlotPerTenthOfASecond)
{
    Ref<CollectibleLineElement> line = MakeLine(5);
    line->OnInput(1, Box(RederEngine::Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Placed(line), 0);
    Frames(1, 0.5f * (1.0f - std::sqrt(0.7f))); // eased 0.15 s of 0.5 s
    EXPECT_EQ(Placed(line), 2);
    EXPECT_FALSE((*line->pieces)[0]->get_TouchEnabled()) << "not while sliding";
    EXPECT_NEAR((*line->pieces)[1]->get_Position().x, 1.0f, 1e-3f) << "the newest halfway from the point to its slot at x 2";
    EXPECT_NEAR((*line->pieces)[0]->get_Position().x, 1.5f, 1e-3f) << "the older halfway from slot 1 to its own";
    Frames(4, 0.1f);
    EXPECT_EQ(Placed(line), 5);
    Frames(1, 0.1f);
    EXPECT_NEAR((*line->pieces)[4]->get_Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR((*line->pieces)[0]->get_Position().x, 1.0f, 1e-4f);
    EXPECT_TRUE((*line->pieces)[0]->get_TouchEnabled());
}

TEST_F(CollectibleLineTest, AnotherTargetKeepsTheLinesWorldPlacement)
{
    Ref<CollectibleLineElement> line = MakeLine(1);
    const RederEngine::Vector3 before = line->get_Position();
    Ref<GameObject> crate = New<GameObject>(Str("crate"));
    crate->get_transform()->set_position({10.0f, -3.0f, 0.0f});
    Ref<ObjectOperationsElement> body = crate->AddComponent<ObjectOperationsElement>();
    body->targetTransform = crate->get_transform();
    line->ChangeTarget(body);
    EXPECT_EQ(line->target.Get(), body.Get());
    EXPECT_FLOAT_EQ(line->offset.x, before.x - 10.0f) << "the offset is now in the crate's space";
    EXPECT_FLOAT_EQ(line->offset.y, before.y + 3.0f);
    EXPECT_FLOAT_EQ(line->get_Position().x, before.x);
}

TEST_F(CollectibleLineTest, PiecesAppearingOneByOneComeAtTheirIntervals)
{
    Ref<CollectibleLineElement> line = MakeLine(3);
    line->OnInput(3, nullptr);
    EXPECT_EQ(Placed(line), 1);
    Frames(39, 0.01f);
    EXPECT_EQ(Placed(line), 1);
    Frames(2, 0.01f);
    EXPECT_EQ(Placed(line), 2);
    Frames(40, 0.01f);
    EXPECT_EQ(Placed(line), 3);
}

TEST_F(CollectibleLineTest, ABurstSendsEachPieceFromThePointToItsSlotInAQuarterSecond)
{
    Ref<CollectibleLineElement> line = MakeLine(5);
    line->OnInput(2, Box(RederEngine::Vector3{1.0f, 0.0f, 0.0f}));
    Frames(7, 0.005f); // 0.035 s: pieces 0 to 3 are out
    EXPECT_EQ(Placed(line), 4);
    Frames(2, 0.005f);
    EXPECT_EQ(Placed(line), 5);
    EXPECT_LT((*line->pieces)[4]->get_Position().y, 1.0f) << "on its way up from the point";
    Frames(50, 0.005f); // 0.295 s: all arrived
    EXPECT_NEAR((*line->pieces)[4]->get_Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR((*line->pieces)[4]->get_Position().y, 2.0f, 1e-4f);
    EXPECT_TRUE((*line->pieces)[4]->get_TouchEnabled());
    EXPECT_THROW(line->OnInput(7, Str("no transform")), ThrownException);
}
} // namespace CharacterTests

namespace CharacterTests
{
TEST_F(CollectibleLineTest, TheRegistrysMarksCoverEveryLineUnderTheirChecksumAndRefuseWhatCannotBeRead)
{
    Ref<CollectibleLineElement> first = MakeLine(3);
    Ref<CollectibleLineElement> second = MakeLine(2);
    Ref<System::Array<System::Object>> objects = System::Array<System::Object>::New(2);
    (*objects)[0] = first;
    (*objects)[1] = second;
    Ref<LevelStateRegistry> registry = New<LevelStateRegistry>(objects);
    first->Start();
    (*first->pieces)[1]->touch->Touch();
    EXPECT_EQ(registry->CountItems(), 5);

    Ref<LevelSnapshot> marks = registry->MakeMarks();
    EXPECT_EQ(marks->checksum, 5 | (8 << 16));
    std::string bits;
    for (bool bit : *marks->bits)
        bits += bit ? '1' : '0';
    EXPECT_EQ(bits, "10111");

    EXPECT_FALSE(registry->ApplyMarks(LevelSnapshot::FromBits(marks->checksum + 1, {false, false}))) << "another layout and length";
    EXPECT_FALSE(registry->ApplyMarks(LevelSnapshot::FromBits(marks->checksum, {false, false}))) << "too few bits to read";
    EXPECT_FALSE((*second->collectedBefore)[1]);
    // A layout edit that keeps the item count keeps the stored progress.
    Ref<LevelSnapshot> moved = LevelSnapshot::FromBits(marks->checksum + 1, {true, true, true, true, false});
    EXPECT_TRUE(registry->ApplyMarks(moved));
    EXPECT_TRUE((*second->collectedBefore)[1]);
    EXPECT_EQ(Cast<System::Array<uint8_t>>((*registry->GetStates())[0])->get_Length(), 3) << "the lines are stateful too";
}
} // namespace CharacterTests
