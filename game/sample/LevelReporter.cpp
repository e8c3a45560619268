#include "game/sample/LevelReporter.h"

#include <cmath>
#include <cstdio>
#include <string>
#include "api/core/Camera.h"
#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "api/core/DelegateField.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraDirector.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/core/Character.h"
#include "game/world/level/LevelEndInfo.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/body/HealthMeter.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;

namespace
{
std::string StateName(const Ref<CharacterState>& state)
{
    return Object::OperatorBool(state) ? state->GetManagedClass()->name : "none";
}

// FNV-1a over the text of the values.
void Mix(uint64_t& hash, const std::string& text)
{
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
}

void MixRounded(uint64_t& hash, float value)
{
    const long long scaled = std::llround(static_cast<double>(value) * 10000.0);
    Mix(hash, std::to_string(scaled == 0 ? 0 : scaled) + ";");
}

void MixCharacter(uint64_t& hash, const Ref<Character>& character)
{
    if (!Object::OperatorBool(character))
        return Mix(hash, "gone;");
    const RederEngine::Vector3 p = character->get_Position();
    const RederEngine::Vector2 v = character->body->get_Body()->get_velocity();
    for (float value : {p.x, p.y, v.x, v.y, character->health->get_value()})
        MixRounded(hash, value);
    Mix(hash, StateName(character->get_CurrentState()) + ";");
}
} // namespace

void LevelReporter::Start()
{
    // Beside the handlers the level's elements subscribed at its start.
    ExchangeDelegateField(runtime->heroHit, HeroHitHandler::Bind(Ref<LevelReporter>(this), &LevelReporter::OnHeroHit), true);
    ExchangeDelegateField(runtime->ended, LevelEndHandler::Bind(Ref<LevelReporter>(this), &LevelReporter::OnEnded), true);
    ExchangeDelegateField(runtime->levelFailed, LevelOutcomeHandler::Bind(Ref<LevelReporter>(this), &LevelReporter::OnFailed), true);
}

void LevelReporter::Update()
{
    ++frame;
    Ref<Hero> hero = runtime->get_Hero();
    if (!Object::OperatorBool(hero))
        return;
    ReportCamera();
    Ref<CharacterState> current = hero->get_Character()->get_CurrentState();
    if (!Object::OperatorEquals(current, lastHeroState))
    {
        std::printf("hero state %d %s %s\n", frame, StateName(lastHeroState).c_str(), StateName(current).c_str());
        lastHeroState = current;
    }
    if (frame % kReportEvery != 0)
        return;
    Ref<RederEngine::Camera> camera = RederEngine::Camera::get_main();
    if (Object::OperatorBool(camera))
    {
        const RederEngine::Vector3 screen = camera->WorldToScreenPoint(hero->get_ModelPosition());
        std::printf("hero pixel %d %d %d\n", frame, static_cast<int>(std::floor(screen.x)),
                    static_cast<int>(std::floor(static_cast<float>(camera->get_pixelHeight()) - screen.y)));
    }
    std::printf("state %d %016llx\n", frame, static_cast<unsigned long long>(StateHash()));
}

void LevelReporter::ReportCamera()
{
    if (Ref<CameraDirector> director = As<CameraDirector>(runtime->get_CameraFollower()); Object::OperatorBool(director))
        if (const bool zoned = static_cast<bool>(director->get_CurrentZone()); zoned != cameraZoned)
        {
            std::printf("camera zone %d %s\n", frame, zoned ? "on" : "off");
            cameraZoned = zoned;
        }
    if (frame % kCameraReportEvery != 0)
        return;
    Ref<CameraService> camera = CameraService::get_Instance();
    const RederEngine::Vector3 p = camera->get_LocalPosition();
    std::printf("camera %d %.3f %.3f %.3f %.3f\n", frame, p.x, p.y, p.z, camera->GetHalfExtents().y);
}

uint64_t LevelReporter::StateHash()
{
    uint64_t hash = 14695981039346656037ull;
    Ref<Hero> hero = runtime->get_Hero();
    MixCharacter(hash, Object::OperatorBool(hero) ? hero->get_Character() : nullptr);
    MixCharacter(hash, creature);
    Mix(hash, std::to_string(runtime->state));
    return hash;
}

void LevelReporter::OnHeroHit(HeroHitReport report)
{
    std::printf("hero hit %d kind %d health %d\n", frame, report.kind, report.hero->get_CurrentHealth());
}

void LevelReporter::OnEnded(Ref<LevelEndInfo> info)
{
    std::printf("level ended %d type %d\n", frame, info->endType);
}

void LevelReporter::OnFailed(int32_t kind)
{
    std::printf("level failed %d kind %d\n", frame, kind);
}

REDER_CLASS_BEGIN(LevelReporter, "", "LevelReporter")
    REDER_FIELD(runtime);
    REDER_FIELD(creature);
    REDER_FIELD_ACCESS(frame, kFieldPrivate);
    REDER_FIELD_ACCESS(lastHeroState, kFieldPrivate);
    REDER_FIELD_ACCESS(cameraZoned, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnHeroHit);
    REDER_METHOD(OnEnded);
    REDER_METHOD(OnFailed);
    REDER_METHOD(ReportCamera);
REDER_CLASS_END()
