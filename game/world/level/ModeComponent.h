// The director's mode component: the player's touches while a level runs.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "api/core/math/Color.h"
#include "game/services/input/TouchTarget.h"
#include "game/session/levels/LevelAddress.h"

// The director's mode component, a touch target: control scheme 0 adds the hero's touch control,
// 1 the oriented touch control (both mushroom grow targets). It reacts to touches while active,
// that is while a level runs and no blocking screen shows.
class ModeComponent : public TouchTarget
{
    REDER_CLASS(ModeComponent, TouchTarget);
    virtual void SetActive(bool active);
    // The switch between the player's touches and the hero; the base has none.
    virtual void SetInputEnabled(bool) {}
    // The part of the game the touches serve (5 the map and its menus) and that part's table.
    virtual void SetSection(int32_t index, Ref<System::Object> value);
    virtual Ref<System::Object> GetCarriedValue() { return carried; }
    virtual void TakeCarriedValue(Ref<System::Object> value) { carried = value; }
    // Re-issues a recorded gesture from the start point by the offset; the base draws nothing.
    virtual void ReplayGesture(Ref<System::Object>, int32_t, RederEngine::Vector2, RederEngine::Vector2) {}
    // An ended level takes no more commands from the player's touches.
    virtual void SetLevelActive(bool active);
    // A screen that takes every touch (a session screen of the map) holds the component back.
    virtual void SetBlocked(bool blocking);
    // So does a pause; either one alone keeps the touches from the hero.
    virtual void SetPaused(bool value);
    virtual int32_t get_LevelValue() { return levelValue; }
    virtual void set_LevelValue(int32_t value) { levelValue = value; }
    int32_t get_Section() { return section; }
    Ref<System::Object> get_SectionValue() { return sectionValue; }
    bool get_LevelActive() { return !levelEnded; }
    bool get_Blocked() { return blocked; }
    bool get_Paused() { return paused; }

    RederEngine::Color heroColor;
    int32_t levelValue;
    int32_t section;
    Ref<System::Object> sectionValue;
    bool blocked;
    bool paused;
    bool levelEnded;

    Ref<System::ActionOf<LevelAddress>> levelChanged;
    Ref<System::Object> secondHandler;
    Ref<System::Object> carried;
};
