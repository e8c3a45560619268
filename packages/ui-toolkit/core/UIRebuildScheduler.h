// RederEngine.UI.UIRebuildScheduler: defers every layout and graphic rebuild of the UI toolkit to
// one point per frame, the canvases' will-render event: layout stages, then clipping, then graphic
// stages. Queued elements implement IRebuildElement.
#pragma once
#include <cstdint>
#include "api/core/Transform.h"
#include "packages/ui-toolkit/core/LookupList.h"

namespace RederEngine::UI
{
enum class RebuildStage : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
};

class IRebuildElement
{
    REDER_INTERFACE(IRebuildElement);
    virtual void Rebuild(RebuildStage stage) = 0;
    virtual Ref<Transform> ElementTransform() = 0;
    // After the whole pass of its queue, and when it leaves that queue.
    virtual void OnLayoutRebuilt() = 0;
    virtual void OnGraphicRebuilt() = 0;
    // The native object is gone although the managed reference is still held.
    virtual bool HasBeenDestroyed() = 0;
};

class UIRebuildScheduler final : public System::Object
{
    REDER_CLASS(UIRebuildScheduler, System::Object);
    using Queue = LookupList<System::Object>;

    struct Statics
    {
        Ref<UIRebuildScheduler> s_Instance;
        Ref<System::Comparison<System::Object>> s_CompareByDepth;
        static void cctor(Statics& statics);
    };

    void ctor();
    static Ref<UIRebuildScheduler> Instance();

    // Queued elements are managed objects that implement IRebuildElement.
    static void QueueLayoutRebuild(Ref<System::Object> element) { TryQueueLayoutRebuild(element); }
    static bool TryQueueLayoutRebuild(Ref<System::Object> element);
    static void QueueGraphicRebuild(Ref<System::Object> element) { TryQueueGraphicRebuild(element); }
    // Refused (logged) while the graphic pass runs.
    static bool TryQueueGraphicRebuild(Ref<System::Object> element);
    // Refused on a side (logged) while that side's pass runs.
    static void DequeueElement(Ref<System::Object> element);
    static bool InLayoutPass() { return Instance()->m_InLayoutPass; }
    static bool InGraphicPass() { return Instance()->m_InGraphicPass; }
    // Parents before children: the ancestor counts of the elements' transforms.
    static int32_t CompareByDepth(Ref<System::Object> x, Ref<System::Object> y);

    void RunRebuilds();

    bool m_InLayoutPass;
    bool m_InGraphicPass;
    Ref<Queue> m_LayoutQueue;
    Ref<Queue> m_GraphicQueue;

private:
    void DropDeadElements();
    void RunStages(Queue& queue, RebuildStage first, RebuildStage last);
};

// The element interface of a queued object; System.NullReferenceException for null,
// System.InvalidCastException for an object that is not an element.
IRebuildElement& AsRebuildElement(const Ref<System::Object>& element);
} // namespace RederEngine::UI

REDER_ENUM(RederEngine::UI::RebuildStage);
