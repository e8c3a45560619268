#include "packages/ui-toolkit/core/ClipRegistry.h"

#include <algorithm>
#include "packages/ui-toolkit/core/RectMask2D.h"

namespace RederEngine::UI
{
void ClipRegistry::ctor() { m_Clippers = New<LookupList<System::Object>>(); }

Ref<ClipRegistry> ClipRegistry::Instance()
{
    Statics& statics = StaticsOf<ClipRegistry>();
    if (statics.s_Instance.Get() == nullptr)
        statics.s_Instance = New<ClipRegistry>();
    return statics.s_Instance;
}

void ClipRegistry::Add(Ref<System::Object> clipper)
{
    if (clipper.Get() != nullptr)
        Instance()->m_Clippers->AddIfAbsent(clipper);
}

void ClipRegistry::Remove(Ref<System::Object> clipper) { Instance()->m_Clippers->Remove(clipper); }

void ClipRegistry::CullAll()
{
    Ref<LookupList<System::Object>> clippers = Instance()->m_Clippers;
    for (int32_t i = 0; i < clippers->get_Count(); ++i)
        if (auto* source = dynamic_cast<IClipSource*>(clippers->get_Item(i).operator->()))
            source->PerformClipping();
}

Rect ClipRectMath::IntersectRects(Rect a, Rect b)
{
    const float xMin = std::max(a.m_XMin, b.m_XMin), xMax = std::min(a.m_XMin + a.m_Width, b.m_XMin + b.m_Width);
    const float yMin = std::max(a.m_YMin, b.m_YMin), yMax = std::min(a.m_YMin + a.m_Height, b.m_YMin + b.m_Height);
    if (xMax >= xMin && yMax >= yMin)
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect{0, 0, 0, 0};
}

bool ClipRectMath::Overlaps(Rect a, Rect b)
{
    const float aMinX = std::min(a.m_XMin, a.m_XMin + a.m_Width), aMaxX = std::max(a.m_XMin, a.m_XMin + a.m_Width);
    const float aMinY = std::min(a.m_YMin, a.m_YMin + a.m_Height), aMaxY = std::max(a.m_YMin, a.m_YMin + a.m_Height);
    const float bMinX = std::min(b.m_XMin, b.m_XMin + b.m_Width), bMaxX = std::max(b.m_XMin, b.m_XMin + b.m_Width);
    const float bMinY = std::min(b.m_YMin, b.m_YMin + b.m_Height), bMaxY = std::max(b.m_YMin, b.m_YMin + b.m_Height);
    return bMaxX > aMinX && bMinX < aMaxX && bMaxY > aMinY && bMinY < aMaxY;
}

Rect ClipRectMath::CombinedClipRect(Ref<System::Collections::Generic::List<RectMask2D>> masks, bool& valid)
{
    valid = false;
    if (masks->get_Count() == 0)
        return Rect{0, 0, 0, 0};
    Rect current = (*masks)[0]->CanvasRect();
    for (int32_t i = 0; i < masks->get_Count(); ++i)
        current = IntersectRects(current, (*masks)[i]->CanvasRect());
    if (current.m_Width <= 0 || current.m_Height <= 0)
        return Rect{0, 0, 0, 0};
    valid = true;
    return Rect{current.m_XMin, current.m_YMin, (current.m_XMin + current.m_Width) - current.m_XMin, (current.m_YMin + current.m_Height) - current.m_YMin};
}

REDER_CLASS_BEGIN(IClipSource, "RederEngine.UI", "IClipSource")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ClipRegistry, "RederEngine.UI", "ClipRegistry")
    REDER_FIELD_ACCESS(m_Clippers, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Instance);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Instance);
    REDER_METHOD(Add);
    REDER_METHOD(Remove);
    REDER_METHOD(CullAll);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ClipRectMath, "RederEngine.UI", "ClipRectMath")
    REDER_METHOD(IntersectRects);
    REDER_METHOD(Overlaps);
REDER_CLASS_END()
} // namespace RederEngine::UI
