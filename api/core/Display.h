// RederEngine.Display: the output displays the engine reports ("RecreateDisplayList"), their
// sizes, and pointer coordinates relative to a display. Before the engine reports, the list holds
// one display of handle 0, which is the main one.
#pragma once
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class Display final : public System::Object
{
    REDER_CLASS(Display, System::Object);

public:
    class DisplaysUpdatedDelegate final : public DelegateOf<DisplaysUpdatedDelegate, void()>
    {
        REDER_CLASS(DisplaysUpdatedDelegate, System::MulticastDelegate);
    };

    struct Statics
    {
        Ref<System::Array<Display>> displays;
        Ref<Display> _mainDisplay;
        Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;
        static void cctor(Statics& statics);
    };

    void ctor() { m_NativeDisplay = nullptr; }
    void ctor(void* nativeDisplay) { m_NativeDisplay = nativeDisplay; }

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    // x and y truncated toward zero; answers (x, y, display index) relative to that display.
    static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates);
    static Ref<Display> get_main() { return StaticsOf<Display>()._mainDisplay; }

    static void GetRenderingExtImpl(void* nativeDisplay, int32_t& w, int32_t& h);
    static void GetSystemExtImpl(void* nativeDisplay, int32_t& w, int32_t& h);
    static int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& rx, int32_t& ry);

    // Engine entry points. An empty list keeps the current displays.
    static void RecreateDisplayList(Ref<System::Array<void*>> nativeDisplay);
    static void FireDisplaysUpdated();

    void* m_NativeDisplay;
};
} // namespace RederEngine
