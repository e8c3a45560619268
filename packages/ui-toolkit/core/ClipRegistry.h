// RederEngine.UI.ClipRegistry: the active clippers, run once a frame between the layout and the
// graphic rebuilds; and RederEngine.UI.ClipRectMath, the clip-rectangle helpers.
#pragma once
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "packages/ui-toolkit/core/LookupList.h"

namespace RederEngine::UI
{
class RectMask2D;

class IClipSource
{
    REDER_INTERFACE(IClipSource);
    // This frame's clip rectangle, applied to the clipped graphics.
    virtual void PerformClipping() = 0;
};

class ClipRegistry final : public System::Object
{
    REDER_CLASS(ClipRegistry, System::Object);

    struct Statics
    {
        Ref<ClipRegistry> s_Instance;
    };

    void ctor();
    static Ref<ClipRegistry> Instance();
    // Clippers are managed objects that implement IClipSource; null is ignored.
    static void Add(Ref<System::Object> clipper);
    static void Remove(Ref<System::Object> clipper);
    static void CullAll();

    Ref<LookupList<System::Object>> m_Clippers;
};

class ClipRectMath final : public System::Object
{
    REDER_CLASS(ClipRectMath, System::Object);

    // The zero rect when they do not overlap; touching ones give a zero-width or -height rect.
    static Rect IntersectRects(Rect a, Rect b);
    // Inverted rectangles overlap too; sharing an edge is no overlap.
    static bool Overlaps(Rect a, Rect b);
    // The intersection of the masks' canvas rectangles; the zero rect and not valid for no masks
    // or no positive width and height.
    static Rect CombinedClipRect(Ref<System::Collections::Generic::List<RectMask2D>> masks, bool& valid);
};
} // namespace RederEngine::UI
