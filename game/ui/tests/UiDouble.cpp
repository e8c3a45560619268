#include "game/ui/tests/UiDouble.h"

#include <map>
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/ui/bindings/UIABI.h"

namespace GameTests
{
namespace
{
struct UiDoubleState
{
    std::map<const System::Object*, float> alphas;
    std::map<const System::Object*, float> scaleFactors;
    float dpi = 0.0f;
};

UiDoubleState& UiState()
{
    static UiDoubleState state;
    return state;
}
} // namespace

void InstallUiDouble()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    EnterInternalCallOf<icall::CanvasGroup_get_alpha>([](System::Object* self) {
        auto found = UiState().alphas.find(self);
        return found == UiState().alphas.end() ? 1.0f : found->second;
    });
    EnterInternalCallOf<icall::CanvasGroup_set_alpha>([](System::Object* self, float value) { UiState().alphas[self] = value; });
    EnterInternalCallOf<icall::Canvas_get_scaleFactor>([](System::Object* self) {
        auto found = UiState().scaleFactors.find(self);
        return found == UiState().scaleFactors.end() ? 1.0f : found->second;
    });
    EnterInternalCallOf<icall::Canvas_set_worldCamera>([](System::Object*, System::Object*) {});
    EnterInternalCallOf<icall::Screen_get_dpi>([] { return UiState().dpi; });
    // No controller runs here, so no animator is ever ready to play.
    EnterInternalCallOf<icall::Animator_get_isInitialized>([](System::Object*) { return false; });
}

void ResetUiDouble()
{
    UiState() = {};
}

void SetScreenDpi(float dpi)
{
    UiState().dpi = dpi;
}

void SetCanvasScaleFactor(const Ref<RederEngine::Object>& canvas, float factor)
{
    UiState().scaleFactors[canvas.Get()] = factor;
}
} // namespace GameTests
