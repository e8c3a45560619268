#include <gtest/gtest.h>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "game/services/platform/AuthenticationCallbackAdapter.h"
#include "game/services/input/InjectedTouchRecord.h"

namespace
{
TEST(InjectedTouchRecordTest, EveryValueIsCopiedUnchanged)
{
    struct Case
    {
        int32_t finger, phase, type;
        float x, y;
    };
    const Case cases[] = {{3, 4, 0, 10.0f, 20.0f}, {-7, 9, 1, -50.0f, 1e6f}, {2147483647, 0, 2, 0.5f, -0.25f}};
    for (const Case& c : cases)
    {
        RederEngine::Touch touch{};
        touch.FingerId = c.finger;
        touch.Phase = c.phase;
        touch.Type = c.type;
        touch.Position = {c.x, c.y};
        const InjectedTouch record = InjectedTouchRecord::FromTouch(touch);
        EXPECT_EQ(record.Id, c.finger);
        EXPECT_EQ(record.Phase, c.phase) << "phases the dispatcher skips are kept";
        EXPECT_EQ(record.Type, c.type);
        EXPECT_EQ(record.X, c.x);
        EXPECT_EQ(record.Y, c.y);
    }
    static_assert(sizeof(InjectedTouch) == 20);
}

TEST(AuthenticationCallbackAdapterTest, PassesTheFlagAloneAndFailsWithoutACallback)
{
    std::vector<bool> heard;
    Ref<AuthenticationCallbackAdapter> adapter = New<AuthenticationCallbackAdapter>();
    EXPECT_THROW(adapter->Invoke(true, nullptr), ThrownException);
    adapter->callback = System::ActionOf<bool>::FromLambda([&heard](bool flag) { heard.push_back(flag); });
    adapter->Invoke(true, Str("ignored"));
    adapter->Invoke(false, nullptr);
    adapter->Invoke(true, System::String::get_Empty());
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}
} // namespace
