#include "game/services/input/UiMarkerPool.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using GraphicList = System::Collections::Generic::List<RederEngine::UI::Graphic>;

void UiMarkerPool::Awake()
{
    container = Cast<RederEngine::RectTransform>(get_transform());
    templateScale = markerTemplate->GetRectTransform()->get_localScale();
    markerTemplate->get_gameObject()->SetActive(false);
    free = New<GraphicList>();
    shown = New<GraphicList>();
}

Ref<UiMarkerPool::Graphic> UiMarkerPool::Take()
{
    if (free->get_Count() == 0)
        return Cast<Graphic>(RederEngine::Object::Instantiate(markerTemplate));
    const int32_t top = free->get_Count() - 1;
    Ref<Graphic> marker = free->get_Item(top);
    free->RemoveAt(top);
    return marker;
}

void UiMarkerPool::Show(float x, float y, float r, float g, float b, float a)
{
    Ref<Graphic> marker = Take();
    shown->Add(marker);
    marker->get_gameObject()->SetActive(true);
    Ref<RederEngine::RectTransform> rect = marker->GetRectTransform();
    rect->SetParent(container, false);
    rect->set_localPosition({x, y, 0.0f});
    rect->set_localScale(templateScale);
    marker->SetColor({r, g, b, a});
}

void UiMarkerPool::ReleaseAll()
{
    for (int32_t i = shown->get_Count() - 1; i >= 0; --i)
        Release(shown->get_Item(i));
    shown->Clear();
}

void UiMarkerPool::Release(const Ref<Graphic>& marker)
{
    marker->get_gameObject()->SetActive(false);
    free->Add(marker);
}

REDER_CLASS_BEGIN(UiMarkerPool, "", "UiMarkerPool")
    REDER_FIELD(container);
    REDER_FIELD(markerTemplate);
    REDER_FIELD(templateScale);
    REDER_FIELD(free);
    REDER_FIELD(shown);
    REDER_METHOD(Awake);
    REDER_METHOD(Take);
    REDER_METHOD(Show);
    REDER_METHOD(ReleaseAll);
REDER_CLASS_END()
