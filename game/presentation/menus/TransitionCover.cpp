#include "game/presentation/menus/TransitionCover.h"

#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "packages/ui-toolkit/core/Image.h"

namespace RE = RederEngine;

void TransitionCover::ctor()
{
    color = {0.0f, 0.0f, 0.0f, 1.0f};
}

bool TransitionCover::get_IsBuilt()
{
    return RE::Object::OperatorBool(image);
}

void TransitionCover::EnsureBuilt()
{
    if (get_IsBuilt())
        return;
    Ref<RE::GameObject> owner = get_gameObject();
    if (!RE::Object::OperatorBool(owner->GetComponent<RE::RectTransform>()))
        owner->AddComponent<RE::RectTransform>();
    Ref<RE::Canvas> canvas = owner->GetComponent<RE::Canvas>();
    if (!RE::Object::OperatorBool(canvas))
        canvas = owner->AddComponent<RE::Canvas>();
    canvas->set_renderMode(RE::RenderMode::ScreenSpaceOverlay);
    canvas->set_sortingOrder(kSortingOrder);

    Ref<RE::GameObject> child = New<RE::GameObject>(Str(kImageName));
    Ref<RE::RectTransform> rect = child->AddComponent<RE::RectTransform>();
    child->get_transform()->SetParent(get_transform(), false);
    rect->set_anchorMin(RE::Vector2{0.0f, 0.0f});
    rect->set_anchorMax(RE::Vector2{1.0f, 1.0f});
    rect->set_sizeDelta(RE::Vector2{0.0f, 0.0f});
    image = child->AddComponent<RE::UI::Image>();
    image->SetColor(color);
    image->SetRaycastable(true);
}

REDER_CLASS_BEGIN(TransitionCover, "", "TransitionCover")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(color);
    REDER_FIELD(image);
    REDER_METHOD(EnsureBuilt);
    REDER_METHOD(get_IsBuilt);
REDER_CLASS_END()
