// Builds a group of coloured parts from a prefab set under its attachment target when the level
// starts, then shows, hides, fades and tints the group on its inputs.
#pragma once
#include "api/core/math/Color.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/world/decoration/PrefabSetAsset.h"

class TintedGroupElement final : public AttachedElement
{
    REDER_CLASS(TintedGroupElement, AttachedElement);
    static constexpr const char* kGroupName = "Tinted group";
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr int32_t kHideInput = 0;
    static constexpr int32_t kShowInput = 1;
    static constexpr int32_t kFadeOutInput = 2;
    static constexpr int32_t kFadeInInput = 3;
    static constexpr int32_t kGroupInput = 5;
    static constexpr int32_t kAttachInput = 6;
    static constexpr int32_t kIdleInput = 7;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    // Nothing without a live prefab set; the parts are placed under a new group object.
    Ref<RederEngine::Transform> Build(Ref<RederEngine::Transform> parent);
    // The editor's preview: built under `parent` (from the scene's level library when the element
    // has none or no parts) and placed at the element's world point and rotation; null without one.
    Ref<RederEngine::Transform> BuildPreview(Ref<RederEngine::Transform> parent);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void SetTint(float r, float g, float b, float a);
    RederEngine::Color GetTint() { return tint; }
    Ref<System::String> get_ClassText() override { return Str("Tinted group of prefab-set parts"); }
    float get_FadeSetting() { return fadeSetting; }
    void set_FadeSetting(float value) { fadeSetting = value; }
    void FadeOut();
    void FadeIn();

    Ref<System::Array<PlacedItem>> parts;
    Ref<PrefabSetAsset> library;
    float scale;
    RederEngine::Color tint;
    Ref<RederEngine::Transform> group;
    Ref<System::Array<float>> savedAlphas;
    float fadeSetting;
    Ref<System::Array<IPlaceable>> colourTargets;
    Ref<LevelRuntime> runtime;

private:
    void SetAlpha(int32_t part, float alpha);
    void StepFadeOut(float t);
    void StepFadeIn(float t);
    void SaveAlphas();
    // A prefab set other than the level's own needs the level's leave; it is registered once.
    void AdmitForeignLibrary();
    void Attach(Ref<System::Object> value);
};
