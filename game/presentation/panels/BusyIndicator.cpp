#include "game/presentation/panels/BusyIndicator.h"

#include "api/core/GameObject.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/menus/TransitionCover.h"

namespace RE = RederEngine;

Ref<BusyIndicator> BusyIndicator::get_Instance()
{
    Statics& statics = StaticsOf<BusyIndicator>();
    if (RE::Object::OperatorBool(statics.instance))
        return statics.instance;
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str(kObjectName));
    RE::Object::DontDestroyOnLoad(owner);
    Ref<BusyIndicator> indicator = owner->AddComponent<BusyIndicator>();
    indicator->cover = owner->AddComponent<TransitionCover>();
    indicator->cover->color = {0.0f, 0.0f, 0.0f, kDimAlpha};
    indicator->cover->EnsureBuilt();
    owner->GetComponent<RE::Canvas>()->set_sortingOrder(kSortingOrder);
    owner->SetActive(false);
    statics.instance = indicator;
    return indicator;
}

void BusyIndicator::SetVisible(bool visible)
{
    get_gameObject()->SetActive(visible);
}

bool BusyIndicator::get_IsVisible()
{
    return get_gameObject()->get_activeSelf();
}

REDER_CLASS_BEGIN(BusyIndicator, "", "BusyIndicator")
    REDER_FIELD(cover);
    REDER_METHOD(get_Instance);
    REDER_METHOD(SetVisible);
    REDER_METHOD(get_IsVisible);
REDER_CLASS_END()
