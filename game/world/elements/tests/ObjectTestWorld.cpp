#include "game/world/elements/tests/ObjectTestWorld.h"

#include <cstdio>
#include "game/session/levels/LevelRunState.h"

namespace CharacterTests
{
std::string Text(RederEngine::Vector2 v)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f)", v.x, v.y);
    return text;
}

std::string Text(RederEngine::Vector3 v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return text;
}

void ObjectWorldTest::SetUp()
{
    CharacterWorldTest::SetUp();
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("level"));
    owner->SetActive(false);
    runtime = owner->AddComponent<LevelRuntime>();
    owner->SetActive(true);
    runtime->runState = New<LevelRunState>();
    runtime->state = LevelRuntime::kRunning;
    probeLog = New<System::Collections::Generic::List<System::String>>();
}

void ObjectWorldTest::TearDown()
{
    runtime = nullptr;
    probeLog = nullptr;
    CharacterWorldTest::TearDown();
}

Ref<GameTests::WireProbe> ObjectWorldTest::MakeProbe(const char* label)
{
    Ref<GameTests::WireProbe> probe = MakeElement<GameTests::WireProbe>(label);
    probe->label = Str(label);
    probe->log = probeLog;
    probe->values = New<System::Collections::Generic::List<System::Object>>();
    return probe;
}

void ObjectWorldTest::WireOutputs(const Ref<LevelElement>& element, const Ref<GameTests::WireProbe>& probe, int32_t outputs)
{
    for (int32_t i = 0; i < outputs; ++i)
        element->Connect(i, probe, i);
}

std::string ObjectWorldTest::Log()
{
    std::string text;
    for (int32_t i = 0; i < probeLog->get_Count(); ++i)
        text += (text.empty() ? "" : " ") + (*probeLog)[i]->ToUtf8();
    probeLog->Clear();
    return text;
}
} // namespace CharacterTests
