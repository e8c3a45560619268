// "map/map slots": numbered inputs that command the running level, its hero, the game mode, the
// camera and the time scale. Input 18 answers the hero's body and 27 a boxed float; every other
// input answers null.
#pragma once
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/wiring/LevelElement.h"

class Hero;

class MapSlotsElement final : public LevelElement
{
    REDER_CLASS(MapSlotsElement, LevelElement);
    static constexpr int32_t kTimeScaleSlot = TimeScaleSlots::kGameSpeed;
    static constexpr int32_t kWalkKind = 2;
    static constexpr int32_t kResultMask = 255;
    // The mode component's flag bits that inputs 4/5 and 13 switch.
    static constexpr int32_t kSwipeGrowFlag = 2;
    static constexpr int32_t kSecondModeFlag = 4;
    void ctor();
    Ref<System::String> get_ClassText() override;
    void StartInLevel(Ref<LevelRuntime> runtime) override { level = runtime; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    bool HasFlag(int32_t mask) { return (flags & mask) != 0; }
    // Rounded to the nearest integer, halves to even.
    static int32_t Round(float value);

    Ref<LevelRuntime> level;
    int32_t supportKey;
    int32_t flags;

private:
    Ref<Hero> LevelHero();
    // The hero on the body's object; null for anything but a body carrying a live hero.
    static Ref<Hero> HeroOfBody(const Ref<System::Object>& value);
    static void SetModeFlag(int32_t bits, bool on);
    static void SwitchUi(bool show);
    void MoveCamera(RederEngine::Vector3 delta);
    void EndWithExtraResult();
};
