#include "packages/ui-toolkit/core/UIRebuildScheduler.h"

#include "api/core/Debug.h"
#include "api/ui/Canvas.h"
#include "api/ui/RectTransformUtility.h"
#include "packages/ui-toolkit/core/ClipRegistry.h"

namespace RederEngine::UI
{
namespace
{
// An engine object is alive while its native object exists; anything else always is.
bool IsLiveElement(const Ref<System::Object>& element)
{
    if (element.Get() == nullptr)
        return false;
    Ref<RederEngine::Object> engineObject = As<RederEngine::Object>(element);
    return engineObject.Get() == nullptr || !RederEngine::Object::ReadsAsNull(engineObject.Get());
}

int32_t AncestorCount(Ref<Transform> transform)
{
    int32_t count = 0;
    if (!RederEngine::Object::OperatorNotEquals(transform, nullptr))
        return 0;
    for (Ref<Transform> parent = transform->get_parent(); RederEngine::Object::OperatorNotEquals(parent, nullptr); parent = parent->get_parent())
        ++count;
    return count;
}

Ref<System::Array<System::Object>> Arguments(const Ref<System::Object>& element)
{
    Ref<System::Array<System::Object>> args = System::Array<System::Object>::New(1);
    (*args)[0] = element;
    return args;
}

void LogRefusedDequeue(const Ref<System::Object>& element)
{
    Debug::LogErrorFormat(Str("{0} cannot leave the rebuild queue while the queue's own pass runs."), Arguments(element));
}
} // namespace

IRebuildElement& AsRebuildElement(const Ref<System::Object>& element)
{
    auto* rebuild = ManagedDowncast<IRebuildElement>(element.operator->());
    if (rebuild == nullptr)
        ThrowInvalidCastException(element->GetManagedClass(), IRebuildElement::ClassOf());
    return *rebuild;
}

void UIRebuildScheduler::Statics::cctor(Statics& statics)
{
    statics.s_CompareByDepth = System::Comparison<System::Object>::FromLambda(
        [](Ref<System::Object> x, Ref<System::Object> y) { return UIRebuildScheduler::CompareByDepth(x, y); });
}

void UIRebuildScheduler::ctor()
{
    m_LayoutQueue = New<Queue>();
    m_GraphicQueue = New<Queue>();
    Canvas::AddWillRender(Canvas::WillRenderHandler::FromLambda([] { UIRebuildScheduler::Instance()->RunRebuilds(); }));
}

Ref<UIRebuildScheduler> UIRebuildScheduler::Instance()
{
    Statics& statics = StaticsOf<UIRebuildScheduler>();
    if (statics.s_Instance.Get() == nullptr)
        statics.s_Instance = New<UIRebuildScheduler>();
    return statics.s_Instance;
}

bool UIRebuildScheduler::TryQueueLayoutRebuild(Ref<System::Object> element)
{
    return Instance()->m_LayoutQueue->AddIfAbsent(element);
}

bool UIRebuildScheduler::TryQueueGraphicRebuild(Ref<System::Object> element)
{
    Ref<UIRebuildScheduler> instance = Instance();
    if (instance->m_InGraphicPass)
    {
        Debug::LogErrorFormat(Str("{0} was queued for a graphic rebuild while the graphic rebuilds run; it is not rebuilt this frame."), Arguments(element));
        return false;
    }
    return instance->m_GraphicQueue->AddIfAbsent(element);
}

void UIRebuildScheduler::DequeueElement(Ref<System::Object> element)
{
    IRebuildElement& rebuild = AsRebuildElement(element);
    Ref<UIRebuildScheduler> instance = Instance();
    if (instance->m_InLayoutPass)
        LogRefusedDequeue(element);
    else
    {
        rebuild.OnLayoutRebuilt();
        instance->m_LayoutQueue->Remove(element);
    }
    if (instance->m_InGraphicPass)
        LogRefusedDequeue(element);
    else
    {
        rebuild.OnGraphicRebuilt();
        instance->m_GraphicQueue->Remove(element);
    }
}

int32_t UIRebuildScheduler::CompareByDepth(Ref<System::Object> x, Ref<System::Object> y)
{
    return AncestorCount(AsRebuildElement(x).ElementTransform()) - AncestorCount(AsRebuildElement(y).ElementTransform());
}

void UIRebuildScheduler::DropDeadElements()
{
    for (int32_t i = m_LayoutQueue->get_Count() - 1; i >= 0; --i)
    {
        Ref<System::Object> element = m_LayoutQueue->get_Item(i);
        if (element.Get() == nullptr)
            m_LayoutQueue->RemoveAt(i);
        else if (AsRebuildElement(element).HasBeenDestroyed())
        {
            m_LayoutQueue->RemoveAt(i);
            AsRebuildElement(element).OnLayoutRebuilt();
        }
    }
    for (int32_t i = m_GraphicQueue->get_Count() - 1; i >= 0; --i)
    {
        Ref<System::Object> element = m_GraphicQueue->get_Item(i);
        if (element.Get() == nullptr)
            m_GraphicQueue->RemoveAt(i);
        else if (AsRebuildElement(element).HasBeenDestroyed())
        {
            m_GraphicQueue->RemoveAt(i);
            AsRebuildElement(element).OnGraphicRebuilt();
        }
    }
}

// The count is read again on every step: elements queued meanwhile run from this stage on.
void UIRebuildScheduler::RunStages(Queue& queue, RebuildStage first, RebuildStage last)
{
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
        for (int32_t j = 0; j < queue.get_Count(); ++j)
        {
            Ref<System::Object> element = queue.get_Item(j);
            if (!IsLiveElement(element))
                continue;
            try
            {
                AsRebuildElement(element).Rebuild(RebuildStage(stage));
            }
            catch (const ThrownException& thrown)
            {
                Debug::LogException(thrown.GetException(), AsRebuildElement(queue.get_Item(j)).ElementTransform());
            }
        }
}

void UIRebuildScheduler::RunRebuilds()
{
    UISystemProfilerApi::BeginSample(UISystemProfilerApi::SampleType::Layout);
    DropDeadElements();
    m_InLayoutPass = true;
    m_LayoutQueue->SortBy(StaticsOf<UIRebuildScheduler>().s_CompareByDepth);
    RunStages(*m_LayoutQueue, RebuildStage::BeforeLayout, RebuildStage::AfterLayout);
    for (int32_t i = 0; i < m_LayoutQueue->get_Count(); ++i)
        AsRebuildElement(m_LayoutQueue->get_Item(i)).OnLayoutRebuilt();
    m_LayoutQueue->Clear();
    m_InLayoutPass = false;

    ClipRegistry::CullAll();

    m_InGraphicPass = true;
    RunStages(*m_GraphicQueue, RebuildStage::BeforeRender, RebuildStage::LateBeforeRender);
    for (int32_t i = 0; i < m_GraphicQueue->get_Count(); ++i)
        AsRebuildElement(m_GraphicQueue->get_Item(i)).OnGraphicRebuilt();
    m_GraphicQueue->Clear();
    m_InGraphicPass = false;
    UISystemProfilerApi::EndSample(UISystemProfilerApi::SampleType::Layout);
}

REDER_CLASS_BEGIN(IRebuildElement, "RederEngine.UI", "IRebuildElement")
REDER_CLASS_END()

REDER_CLASS_BEGIN(UIRebuildScheduler, "RederEngine.UI", "UIRebuildScheduler")
    REDER_FIELD_ACCESS(m_InLayoutPass, kFieldPrivate);
    REDER_FIELD_ACCESS(m_InGraphicPass, kFieldPrivate);
    REDER_FIELD_ACCESS(m_LayoutQueue, kFieldPrivate);
    REDER_FIELD_ACCESS(m_GraphicQueue, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Instance);
    REDER_STATIC_FIELD(s_CompareByDepth);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Instance);
    REDER_METHOD(QueueLayoutRebuild);
    REDER_METHOD(TryQueueLayoutRebuild);
    REDER_METHOD(QueueGraphicRebuild);
    REDER_METHOD(TryQueueGraphicRebuild);
    REDER_METHOD(DequeueElement);
    REDER_METHOD(InLayoutPass);
    REDER_METHOD(InGraphicPass);
    REDER_METHOD(CompareByDepth);
    REDER_METHOD(RunRebuilds);
REDER_CLASS_END()
} // namespace RederEngine::UI

REDER_VALUE_TYPE_BEGIN(RederEngine::UI::RebuildStage, "RederEngine.UI", "RebuildStage")
    REDER_ENUM_VALUE(BeforeLayout);
    REDER_ENUM_VALUE(Layout);
    REDER_ENUM_VALUE(AfterLayout);
    REDER_ENUM_VALUE(BeforeRender);
    REDER_ENUM_VALUE(LateBeforeRender);
REDER_VALUE_TYPE_END()
