// RederEngine.UI.LayoutRebuildRequest: turns layout requests into at most one queued rebuild per
// layout root and frame, and runs it in the scheduler's layout stage: sizes bottom-up, then
// placement top-down, the whole horizontal axis before the vertical one.
#pragma once
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/RecyclePool.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

namespace RederEngine::UI
{
class LayoutRebuildRequest final : public System::Object, public IRebuildElement
{
    REDER_CLASS(LayoutRebuildRequest, System::Object);

    struct Statics
    {
        Ref<RecyclePool<LayoutRebuildRequest>> s_Pool;
        Ref<RectTransform::ReapplyDrivenProperties> s_Reapply;
        static void cctor(Statics& statics);
    };

    // Queues the highest ancestor of an unbroken chain of active layout containers above rect,
    // or rect itself when it has an active driver.
    static void RequestLayout(Ref<RectTransform> rect);
    // An equal request already queued absorbs this one.
    static void QueueLayoutRoot(Ref<RectTransform> root);
    // A change that asks for no layout now (an inactive part's) is still gone into by the next
    // rebuild of the rect's root.
    static void MarkLayoutChange(Ref<RectTransform> rect);
    // System.NullReferenceException for a null root.
    static void RebuildLayoutNow(Ref<RectTransform> root);

    // Only the layout stage rebuilds.
    void Rebuild(RebuildStage stage) override;
    Ref<Transform> ElementTransform() override { return m_Target; }
    void OnLayoutRebuilt() override;
    void OnGraphicRebuilt() override {}
    bool HasBeenDestroyed() override;

    // Requests for one root are equal, so a queue holds one per root.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return m_CachedHash; }
    Ref<System::String> ToString() override;

    Ref<RectTransform> m_Target;
    int32_t m_CachedHash;
    // Set while RebuildLayoutNow runs the rebuild.
    bool m_Immediate;

private:
    void Initialize(Ref<RectTransform> root);
};
} // namespace RederEngine::UI
