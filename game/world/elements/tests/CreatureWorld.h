// The level mechanics' creatures on the real 2D world: a running level with a real hero on
// ground, the action manager stepped by hand, and wire probes that note what outputs send.
#pragma once
#include <cmath>
#include <string>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/hero/tests/HeroRig.h"
#include "game/session/config/GameConfig.h"
#include "game/framework/timing/ActionManager.h"
#include "game/world/level/LevelRuntime.h"
#include "game/session/wiring/tests/WireProbe.h"

namespace CharacterTests
{
class CreatureWorldTest : public HeroWorldTest
{
protected:
    void SetUp() override
    {
        HeroWorldTest::SetUp();
        StaticsOf<ActionManager>().instance = nullptr;
        StaticsOf<GameConfig>().instance = Cast<GameConfig>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<GameConfig>()));
        MakeGround(0.0f, -1.0f, 60.0f, 1.0f);
        rig = MakeHeroRig(0.0f, 0.0f);
        rig.hero->get_gameObject()->set_layer(1);
        Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("level"));
        owner->SetActive(false);
        runtime = owner->AddComponent<LevelRuntime>();
        runtime->hero = rig.hero;
        owner->SetActive(true);
        runtime->state = LevelRuntime::kRunning;
        wires = New<System::Collections::Generic::List<System::String>>();
        values = New<System::Collections::Generic::List<System::Object>>();
    }
    void TearDown() override
    {
        StaticsOf<ActionManager>().instance = nullptr;
        StaticsOf<GameConfig>().instance = nullptr;
        HeroWorldTest::TearDown();
    }
    // Frames of 0.05 s through the clock and the action manager.
    void Wait(float seconds)
    {
        for (int32_t frames = static_cast<int32_t>(std::lround(seconds / 0.05f)); frames > 0; --frames)
        {
            Tick(0.05f);
            ActionManager::get_Instance()->Update();
        }
    }
    Ref<GameTests::WireProbe> Probe(const char* label)
    {
        Ref<GameTests::WireProbe> probe = New<RederEngine::GameObject>(Str(label))->AddComponent<GameTests::WireProbe>();
        probe->label = Str(label);
        probe->log = wires.Get();
        probe->values = values.Get();
        return probe;
    }
    std::string TakeWires()
    {
        std::string text;
        for (int32_t i = 0; i < wires->get_Count(); ++i)
            text += wires->get_Item(i)->ToUtf8() + " ";
        wires->Clear();
        values->Clear();
        return text;
    }
    // A recording player of `count` one-variant states on a new object.
    Ref<RecordingPlayer> MakePlayer(const char* name, int32_t count = 4)
    {
        Ref<RecordingPlayer> player = New<RederEngine::GameObject>(Str(name))->AddComponent<RecordingPlayer>();
        player->animStates = System::Array<WeightedPicker>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<WeightedPicker> state = New<WeightedPicker>();
            state->entries = System::Array<WeightedEntry>::New(1);
            (*state->entries)[0] = New<WeightedEntry>();
            (*state->entries)[0]->value = 100 + i;
            (*player->animStates)[i] = state;
        }
        player->set_Target(player->get_transform());
        return player;
    }
    static Ref<GameConfig> Config() { return StaticsOf<GameConfig>().instance; }
    Ref<RederEngine::Collider2D> HeroCollider() { return rig.hero->GetComponent<RederEngine::Collider2D>(); }

    HeroRig rig;
    Ref<LevelRuntime> runtime;
    // Rooted: the fixture lives in native memory, which the collector does not scan.
    Rooted<System::Collections::Generic::List<System::String>> wires;
    Rooted<System::Collections::Generic::List<System::Object>> values;
};
} // namespace CharacterTests
