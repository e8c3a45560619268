// The developer overlay's rope buttons on ropes of the real 2D world.
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/ropes/tests/RopeWorld.h"
#include "game/dev/DevOverlay.h"

namespace RopeTests
{
TEST_F(RopeWorldTest, TheOverlaysPhysicsPageFreezesStopsAndSwitchesOffEveryRope)
{
    Ref<Rope> rope = MakeRope(RopeMode::Dynamic, {{0, 0}, {0, -1}});
    Ref<DevOverlay> overlay = New<RederEngine::GameObject>(Str("Overlay"))->AddComponent<DevOverlay>();
    overlay->BuildOptions();
    auto press = [&](const char* caption) {
        for (int32_t i = 0; i < overlay->options->get_Count(); ++i)
            if (Ref<ButtonOption> button = As<ButtonOption>(overlay->options->get_Item(i)); button && button->caption->ToUtf8() == caption)
                return button->action->Invoke(button);
        ADD_FAILURE() << "no button " << caption;
    };
    press("ropes kinematic");
    EXPECT_TRUE(rope->GetLink(1)->body->IsKinematic());
    press("ropes unsimulated");
    EXPECT_FALSE(rope->GetLink(0)->body->get_simulated());
    press("ropes off");
    EXPECT_FALSE(rope->get_gameObject()->get_activeSelf());
}
} // namespace RopeTests
