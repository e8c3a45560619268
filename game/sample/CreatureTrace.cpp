#include "game/sample/CreatureTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "api/core/Camera.h"
#include "api/core/Mesh.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/hud/UIManager.h"
#include "game/characters/core/Character.h"
#include "game/presentation/controls/SlotRow.h"
#include "game/world/elements/WalkingCreatureSpawner.h"
#include "game/characters/core/CreatureBehaviour.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;
using RederEngine::Vector3;

void CreatureTrace::Update()
{
    const int32_t stateCount = CollectionUtil::LengthOrZero(states);
    for (int32_t i = 0; i < stateCount; ++i)
    {
        Ref<CharacterState> state = (*states)[i];
        if (Object::OperatorBool(state) && Object::OperatorBool(state->character) && state->character->get_CurrentState().Get() == state.Get())
            Show(i);
    }
    const int32_t spawnerCount = CollectionUtil::LengthOrZero(spawners);
    for (int32_t i = 0; i < spawnerCount; ++i)
        if (Object::OperatorBool((*spawners)[i]) && Object::OperatorBool((*spawners)[i]->creature))
            Show(stateCount + i);

    Ref<Hero> hero = runtime->get_Hero();
    if (!heard && Object::OperatorBool(hero))
    {
        heard = true;
        hero->add_HitReported(HeroHitHandler::Bind(Ref<CreatureTrace>(this), &CreatureTrace::OnHeroHit));
    }
    if (RederEngine::Time::get_frameCount() % kRectEvery != 0 || looks.Get() == nullptr)
        return;
    for (const Ref<RederEngine::MeshFilter>& look : *looks)
        if (ShowRect(look))
            return;
}

void CreatureTrace::Show(int32_t index)
{
    const int64_t bit = int64_t(1) << index;
    if ((seen & bit) != 0 || names.Get() == nullptr || index >= names->get_Count() || index >= 64)
        return;
    seen |= bit;
    std::printf("level-trace F%d %s\n", RederEngine::Time::get_frameCount(), (*names)[index]->ToUtf8().c_str());
}

void CreatureTrace::OnHeroHit(HeroHitReport report)
{
    if (report.kind != HeroHitReport::kHurt)
        return;
    // The HUD's health row has heard the health fall before the hero reports the hurt.
    Ref<GameDirector> director = GameDirector::get_Instance();
    Ref<MapMenu> screens = Object::OperatorBool(director) ? director->screenRoot : nullptr;
    Ref<UIManager> ui = Object::OperatorBool(screens) ? Cast<UIManager>(screens->uiManager) : nullptr;
    const int32_t row = Object::OperatorBool(ui) && Object::OperatorBool(ui->healthDisplay) ? ui->healthDisplay->get_Count() : -1;
    std::printf("level-trace F%d hurt health=%d hud=%d\n", RederEngine::Time::get_frameCount(), report.hero->get_CurrentHealth(), row);
}

bool CreatureTrace::ShowRect(const Ref<RederEngine::MeshFilter>& look)
{
    Ref<RederEngine::Camera> camera = RederEngine::Camera::get_main();
    Ref<RederEngine::Mesh> mesh = Object::OperatorBool(look) && look->get_gameObject()->get_activeInHierarchy() ? look->get_sharedMesh() : nullptr;
    if (!Object::OperatorBool(mesh) || mesh->get_vertexCount() == 0 || !Object::OperatorBool(camera))
        return false;
    // The pose's mesh keeps fixed bounds, so the rectangle comes from its vertices.
    Ref<RederEngine::Transform> place = look->get_transform();
    const float width = static_cast<float>(camera->get_pixelWidth()), height = static_cast<float>(camera->get_pixelHeight());
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Vector3& vertex : *mesh->get_vertices())
    {
        const Vector3 screen = camera->WorldToScreenPoint(place->TransformPoint(vertex));
        left = std::min(left, screen.x);
        right = std::max(right, screen.x);
        top = std::min(top, height - screen.y);
        bottom = std::max(bottom, height - screen.y);
    }
    if (left < 0.0f || top < 0.0f || right > width || bottom > height)
        return false;
    const int x = static_cast<int>(std::floor(left)), y = static_cast<int>(std::floor(top));
    std::printf("creature rect %d %d %d %d %d\n", RederEngine::Time::get_frameCount(), x, y, static_cast<int>(std::ceil(right)) - x,
                static_cast<int>(std::ceil(bottom)) - y);
    return true;
}

REDER_CLASS_BEGIN(CreatureTrace, "", "CreatureTrace")
    REDER_FIELD(runtime);
    REDER_FIELD(names);
    REDER_FIELD(states);
    REDER_FIELD(spawners);
    REDER_FIELD(looks);
    REDER_FIELD_ACCESS(seen, kFieldPrivate);
    REDER_FIELD_ACCESS(heard, kFieldPrivate);
    REDER_METHOD(Update);
    REDER_METHOD(OnHeroHit);
REDER_CLASS_END()
