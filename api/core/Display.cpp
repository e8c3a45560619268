#include "api/core/Display.h"

#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine
{
void Display::Statics::cctor(Statics& statics)
{
    statics.displays = System::Array<Display>::New(1);
    (*statics.displays)[0] = New<Display>();
    statics._mainDisplay = (*statics.displays)[0];
    statics.onDisplaysUpdated = nullptr;
}

int32_t Display::get_renderingWidth()
{
    int32_t w = 0, h = 0;
    GetRenderingExtImpl(m_NativeDisplay, w, h);
    return w;
}

int32_t Display::get_renderingHeight()
{
    int32_t w = 0, h = 0;
    GetRenderingExtImpl(m_NativeDisplay, w, h);
    return h;
}

int32_t Display::get_systemWidth()
{
    int32_t w = 0, h = 0;
    GetSystemExtImpl(m_NativeDisplay, w, h);
    return w;
}

int32_t Display::get_systemHeight()
{
    int32_t w = 0, h = 0;
    GetSystemExtImpl(m_NativeDisplay, w, h);
    return h;
}

Vector3 Display::RelativeMouseAt(Vector3 inputMouseCoordinates)
{
    int32_t rx = 0, ry = 0;
    const int32_t index = RelativeMouseAtImpl(static_cast<int32_t>(inputMouseCoordinates.x), static_cast<int32_t>(inputMouseCoordinates.y), rx, ry);
    return Vector3{static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(index)};
}

void Display::GetRenderingExtImpl(void* nativeDisplay, int32_t& w, int32_t& h)
{
    InternalCall<icall::Display_GetRenderingExtImpl>()(nativeDisplay, &w, &h);
}

void Display::GetSystemExtImpl(void* nativeDisplay, int32_t& w, int32_t& h)
{
    InternalCall<icall::Display_GetSystemExtImpl>()(nativeDisplay, &w, &h);
}

int32_t Display::RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& rx, int32_t& ry)
{
    return InternalCall<icall::Display_RelativeMouseAtImpl>()(x, y, &rx, &ry);
}

void Display::RecreateDisplayList(Ref<System::Array<void*>> nativeDisplay)
{
    if (nativeDisplay.Get() == nullptr || nativeDisplay->get_Length() == 0)
        return;
    Ref<System::Array<Display>> displays = System::Array<Display>::New(nativeDisplay->get_Length());
    StaticsOf<Display>().displays = displays;
    for (int32_t i = 0; i < nativeDisplay->get_Length(); ++i)
        (*displays)[i] = New<Display>((*nativeDisplay)[i]);
    StaticsOf<Display>()._mainDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    if (Ref<DisplaysUpdatedDelegate> handler = StaticsOf<Display>().onDisplaysUpdated; handler.Get())
        handler->Invoke();
}

REDER_CLASS_BEGIN(Display::DisplaysUpdatedDelegate, "RederEngine", "DisplaysUpdatedDelegate")
REDER_CLASS_END()

REDER_CLASS_BEGIN(Display, "RederEngine", "Display")
    REDER_NESTED(DisplaysUpdatedDelegate);
    REDER_FIELD(m_NativeDisplay);
    REDER_STATICS();
    REDER_STATIC_FIELD(displays);
    REDER_STATIC_FIELD(_mainDisplay);
    REDER_STATIC_FIELD(onDisplaysUpdated);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(void*));
    REDER_METHOD(get_renderingWidth);
    REDER_METHOD(get_renderingHeight);
    REDER_METHOD(get_systemWidth);
    REDER_METHOD(get_systemHeight);
    REDER_METHOD(RelativeMouseAt);
    REDER_METHOD(get_main);
    REDER_METHOD(GetRenderingExtImpl);
    REDER_METHOD(GetSystemExtImpl);
    REDER_METHOD(RelativeMouseAtImpl);
    REDER_METHOD(RecreateDisplayList);
    REDER_METHOD(FireDisplaysUpdated);
    REDER_INTERNAL_CALL_SITE(icall::Display_GetRenderingExtImpl);
    REDER_INTERNAL_CALL_SITE(icall::Display_GetSystemExtImpl);
    REDER_INTERNAL_CALL_SITE(icall::Display_RelativeMouseAtImpl);
REDER_CLASS_END()
} // namespace RederEngine
