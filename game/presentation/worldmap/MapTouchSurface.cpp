#include "game/presentation/worldmap/MapTouchSurface.h"

#include <cmath>
#include "api/core/Screen.h"
#include "game/session/context/GameContext.h"

using RederEngine::Vector2;

void MapTouchSurface::ctor()
{
    TouchTarget::ctor();
    touches = New<System::Collections::Generic::List<TouchEventArgs>>();
}

void MapTouchSurface::Start()
{
    TouchTarget::Start();
    set_Order(GameContext::get_Instance()->get_MapSessionOrder());
}

int32_t MapTouchSurface::IndexOf(int32_t pointerId)
{
    for (int32_t i = 0; i < touches->get_Count(); ++i)
        if ((*touches)[i]->PointerId == pointerId)
            return i;
    return -1;
}

bool MapTouchSurface::OnTouchBegan(Ref<TouchEventArgs> args)
{
    if (args->Type == TouchEventArgs::kIndirect || fingers == kPinch)
        return false;
    if (fingers == kDrag)
    {
        pinchSpeed = 0.0f;
        fingers = kPinch;
        touches->Add(args);
        if (onPinchStart)
            onPinchStart->Invoke();
        return true;
    }
    fingers = kDrag;
    touches->Add(args);
    return true;
}

bool MapTouchSurface::ContinuesTouch(Ref<TouchEventArgs> args)
{
    const int32_t index = IndexOf(args->PointerId);
    if (index >= 0)
        (*touches)[index] = args;
    return get_enabled();
}

void MapTouchSurface::Update()
{
    if (!onDrag)
        return;
    if (fingers == kPinch && touches->get_Count() >= 2)
    {
        Vector2 mean{0.0f, 0.0f};
        const float change = MeasurePinch(mean);
        ApplyPan(mean);
        if (onPinch)
            onPinch->Invoke(change / static_cast<float>(RederEngine::Screen::get_height()));
    }
    else if (fingers == kDrag && touches->get_Count() >= 1)
        ApplyPan((*touches)[0]->get_Delta());
}

void MapTouchSurface::ApplyPan(Vector2 delta)
{
    if (delta.x != 0.0f || delta.y != 0.0f)
        panSpeed = {panSpeed.x + (delta.x - panSpeed.x) * kSmoothing, panSpeed.y + (delta.y - panSpeed.y) * kSmoothing};
    onDrag->Invoke({delta.x / static_cast<float>(RederEngine::Screen::get_width()), delta.y / static_cast<float>(RederEngine::Screen::get_height())});
}

float MapTouchSurface::MeasurePinch(Vector2& mean)
{
    Ref<TouchEventArgs> a = (*touches)[0];
    Ref<TouchEventArgs> b = (*touches)[1];
    const Vector2 da = a->get_Delta(), db = b->get_Delta();
    mean = {(da.x + db.x) * 0.5f, (da.y + db.y) * 0.5f};
    const Vector2 now{a->get_Position().x - b->get_Position().x, a->get_Position().y - b->get_Position().y};
    const Vector2 then{a->get_PreviousPosition().x - b->get_PreviousPosition().x, a->get_PreviousPosition().y - b->get_PreviousPosition().y};
    const float change = std::sqrt(now.x * now.x + now.y * now.y) - std::sqrt(then.x * then.x + then.y * then.y);
    if (change != 0.0f)
        pinchSpeed += (change - pinchSpeed) * kSmoothing;
    return change;
}

void MapTouchSurface::OnTouchEnded(Ref<TouchEventArgs> args)
{
    TouchTarget::OnTouchEnded(args);
    const int32_t index = IndexOf(args->PointerId);
    if (index < 0)
        return;
    touches->RemoveAt(index);
    const int32_t remaining = touches->get_Count();
    const float height = static_cast<float>(RederEngine::Screen::get_height());
    if (remaining == 1)
    {
        // The finger left over from a pinch moves nothing until it lifts too.
        if (fingers == kPinch && onPinchEnd)
            onPinchEnd->Invoke(pinchSpeed / height);
        fingers = kNone;
    }
    else if (remaining == 0)
    {
        if (fingers == kDrag && onDragEnd)
            onDragEnd->Invoke({panSpeed.x / static_cast<float>(RederEngine::Screen::get_width()), panSpeed.y / height});
        fingers = kNone;
    }
}

REDER_CLASS_BEGIN(MapTouchSurface, "", "MapTouchSurface")
    REDER_FIELD(fingers);
    REDER_FIELD(touches);
    REDER_FIELD(pinchSpeed);
    REDER_FIELD(panSpeed);
    REDER_FIELD(onDrag);
    REDER_FIELD(onPinchStart);
    REDER_FIELD(onPinch);
    REDER_FIELD(onPinchEnd);
    REDER_FIELD(onDragEnd);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(ContinuesTouch);
    REDER_METHOD(OnTouchEnded);
    REDER_METHOD(get_IsTracking);
REDER_CLASS_END()
