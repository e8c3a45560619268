#include "game/world/level/ModeComponent.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"

void ModeComponent::SetActive(bool active)
{
    set_enabled(active);
}

void ModeComponent::SetSection(int32_t index, Ref<System::Object> value)
{
    section = index;
    sectionValue = value;
}

void ModeComponent::SetLevelActive(bool active)
{
    levelEnded = !active;
    SetInputEnabled(active);
}

void ModeComponent::SetBlocked(bool blocking)
{
    blocked = blocking;
    SetInputEnabled(!blocked && !paused);
}

void ModeComponent::SetPaused(bool value)
{
    paused = value;
    SetInputEnabled(!blocked && !paused);
}

REDER_CLASS_BEGIN(ModeComponent, "", "ModeComponent")
    REDER_FIELD(levelChanged);
    REDER_FIELD(secondHandler);
    REDER_FIELD_ACCESS(carried, kFieldPrivate);
    REDER_METHOD(SetActive);
    REDER_METHOD(SetInputEnabled);
    REDER_METHOD(SetSection);
    REDER_METHOD(GetCarriedValue);
    REDER_METHOD(TakeCarriedValue);
    REDER_METHOD(ReplayGesture);
    REDER_FIELD(heroColor);
    REDER_FIELD(levelValue);
    REDER_METHOD(SetLevelActive);
    REDER_METHOD(SetBlocked);
    REDER_METHOD(SetPaused);
    REDER_METHOD(get_LevelValue);
    REDER_METHOD(set_LevelValue);
    REDER_FIELD(section);
    REDER_FIELD(sectionValue);
    REDER_FIELD(blocked);
    REDER_FIELD(paused);
    REDER_FIELD(levelEnded);
REDER_CLASS_END()
