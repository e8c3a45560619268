#include "game/world/decoration/SectionStreamer.h"
#include "game/world/effects/ColorFadeGroup.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/CameraService.h"

void SectionTracker::ctor(Ref<SectionStreamer> streamer)
{
    owner = streamer;
    first = last = 0;
    const int32_t count = Count();
    edges = System::Array<float>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*edges)[i + 1] = (*edges)[i] + SizeOf(i)->width;
    SetActive(0, true);
}

int32_t SectionTracker::Count() { return owner->set->sections->get_Length(); }

Ref<SectionSize> SectionTracker::SizeOf(int32_t index) { return (*owner->sizes)[(*owner->set->sections)[index]->sizeIndex]; }

void SectionTracker::SetActive(int32_t index, bool active) { (*owner->set->sections)[index]->get_gameObject()->SetActive(active); }

void SectionTracker::FindRange(float x, int32_t& rangeFirst, int32_t& rangeLast)
{
    const int32_t count = Count();
    // The section whose left edge is at or before x (a binary search of the edges).
    const float* begin = edges->begin();
    const float* end = edges->end();
    const float* at = std::lower_bound(begin, end, x);
    int32_t i = at != end && *at == x ? int32_t(at - begin) : int32_t(at - begin) - 1;
    i = std::clamp(i, 0, count - 1);
    rangeFirst = i >= 1 && x < (*edges)[i] + SizeOf(i - 1)->fade ? i - 1 : i;
    rangeLast = i < count - 1 && (*edges)[i + 1] - SizeOf(i + 1)->fade < x ? i + 1 : i;
}

void SectionTracker::Update(float x)
{
    int32_t f = 0, l = 0;
    FindRange(x, f, l);
    // Sections entering the range first, then those leaving it: after a jump of several sections
    // the other order would leave a section between the old and new ranges active.
    while (first > f)
        SetActive(--first, true);
    while (last < l)
        SetActive(++last, true);
    while (first < f)
        SetActive(first++, false);
    while (last > l)
        SetActive(last--, false);

    for (int32_t i = first; i <= last; ++i)
    {
        Ref<ColorFadeGroup> section = (*owner->set->sections)[i];
        const float p = section->get_transform()->get_localPosition().x;
        const float w = SizeOf(i)->width;
        float d = SizeOf(i)->fade;
        float lo = p - w / 2.0f;
        float hi = lo + w;
        if (d <= 0.0f)
        {
            lo = p - w / 2.0f - d;
            hi = lo + w + 2.0f * d;
            d = -d;
        }
        float m = 1.0f;
        if (x < lo || x > hi)
        {
            const float distance = std::min(std::fabs(x - lo), std::fabs(x - hi));
            // A fade of 0 is a hard edge; far outside a fade the section is clear, not negative.
            m = d > 0.0f ? std::clamp(1.0f - distance / d, 0.0f, 1.0f) : 0.0f;
        }
        section->SetFade(m);
    }
}

void SectionStreamer::Awake()
{
    for (int32_t i = 0; i < set->sections->get_Length(); ++i)
        (*set->sections)[i]->get_gameObject()->SetActive(false);
    tracker = New<SectionTracker>(Ref<SectionStreamer>(this));
}

void SectionStreamer::Update()
{
    const RederEngine::Vector3 camera = CameraService::get_Instance()->get_LocalPosition();
    tracker->Update(get_transform()->InverseTransformPoint(camera).x);
}

REDER_CLASS_BEGIN(SectionSet, "", "SectionSet")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(sections);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SectionSize, "", "SectionSize")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(width);
    REDER_FIELD(fade);
    REDER_FIELD(factor);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SectionTracker, "", "SectionTracker")
    REDER_CONSTRUCTOR(void(Ref<SectionStreamer>));
    REDER_FIELD(owner);
    REDER_FIELD(first);
    REDER_FIELD(last);
    REDER_FIELD(edges);
    REDER_METHOD(FindRange).Out(1).Out(2);
    REDER_METHOD(Update);
    REDER_METHOD(SetActive);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SectionStreamer, "", "SectionStreamer")
    REDER_FIELD(set);
    REDER_FIELD(sizes);
    REDER_FIELD_ACCESS(tracker, kFieldPrivate);
    REDER_METHOD(get_Sections);
    REDER_METHOD(set_Sections);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
REDER_CLASS_END()
