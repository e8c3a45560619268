// The engine wrappers own their native value from the constructor to the finaliser; a rect offset
// that views a GUI style's record never frees it.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/AnimationCurve.h"
#include "api/core/Gradient.h"
#include "api/core/tests/ApiTestAssembly.h"
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/runtime/ManagedNew.h"

using namespace RederEngine;

namespace
{
int s_WrapperNative = 0;
std::vector<void*> s_FreedWrapperNatives;

class WrapperLifetime : public testing::Test
{
protected:
    void SetUp() override
    {
        s_FreedWrapperNatives.clear();
        ApiTests::AnsweredInternalCall<icall::AnimationCurve_Internal_Create>::Enter(
            [](System::Object* keys) -> void* { return keys == nullptr ? &s_WrapperNative : nullptr; });
        ApiTests::AnsweredInternalCall<icall::AnimationCurve_Internal_Destroy>::Enter([](void* curve) {
            if (curve != nullptr)
                s_FreedWrapperNatives.push_back(curve);
        });
        EnterInternalCall<icall::RectOffset_InternalCreate::Function>(icall::RectOffset_InternalCreate::kName, []() -> void* { return &s_WrapperNative; });
        EnterInternalCall<icall::RectOffset_InternalDestroy::Function>(icall::RectOffset_InternalDestroy::kName,
                                                                        [](void* record) { s_FreedWrapperNatives.push_back(record); });
    }
};

TEST_F(WrapperLifetime, AnOwnerFreesItsNativeOnceAndAViewNever)
{
    Ref<AnimationCurve> curve = New<AnimationCurve>();
    EXPECT_EQ(&s_WrapperNative, curve->m_Ptr) << "made without keys";
    curve->Finalize();

    Ref<RectOffset> owned = New<RectOffset>();
    owned->Finalize();
    owned->Finalize();
    Ref<RectOffset> view = New<RectOffset>();
    view->m_SourceStyle = New<System::Object>();
    view->Finalize();

    EXPECT_EQ((std::vector<void*>{&s_WrapperNative, &s_WrapperNative}), s_FreedWrapperNatives);
    // The collector finalises them again later, on its own thread: nothing left to free then.
    curve->m_Ptr = nullptr;
    view->m_Ptr = nullptr;
}
} // namespace
