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
        ApiTests::RecordedCurves::Install();
        EnterInternalCall<icall::RectOffset_InternalCreate::Function>(icall::RectOffset_InternalCreate::kName, []() -> void* { return &s_WrapperNative; });
        EnterInternalCall<icall::RectOffset_InternalDestroy::Function>(icall::RectOffset_InternalDestroy::kName,
                                                                        [](void* record) { s_FreedWrapperNatives.push_back(record); });
    }
};

TEST_F(WrapperLifetime, AnOwnerFreesItsNativeOnceAndAViewNever)
{
    Ref<AnimationCurve> curve = New<AnimationCurve>();
    EXPECT_TRUE(ApiTests::RecordedCurves::Keys(curve->m_Ptr).empty()) << "made without keys";
    curve->Finalize();
    EXPECT_EQ(curve->m_Ptr, ApiTests::RecordedCurves::freed.back());

    Ref<RectOffset> owned = New<RectOffset>();
    owned->Finalize();
    owned->Finalize();
    Ref<RectOffset> view = New<RectOffset>();
    view->m_SourceStyle = New<System::Object>();
    view->Finalize();

    EXPECT_EQ((std::vector<void*>{&s_WrapperNative}), s_FreedWrapperNatives) << "the owned offset once, the view never";
    // The collector finalises them again later, on its own thread: nothing left to free then.
    curve->m_Ptr = nullptr;
    view->m_Ptr = nullptr;
}
} // namespace
