#include "game/characters/rig/SpritePosePlayer.h"
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/GeometryUtility.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/utils/CollectionUtil.h"

void SpritePosePlayer::ctor()
{
    SpritePoseNode::ctor();
    tint = {1.0f, 1.0f, 1.0f, 1.0f};
    queue = New<System::Collections::Generic::List<Entry>>();
    cursor = New<FrameCursor>();
    elementIndex = -1;
}

void SpritePosePlayer::SetAsset(Ref<PoseAnimationAsset> value)
{
    player = Ref<SpritePosePlayer>(this);
    elementIndex = -1;
    nodeTransform = get_transform();
    if (RederEngine::Object::CompareEngineObjects(asset.Get(), value.Get()))
        return;
    asset = value;
    GameUtils::DestroyChildren(nodeTransform);
    Ref<PoseAnimation> data = get_Data();
    Ref<System::Array<PoseElement>> elements = data->rawElements;
    const int32_t n = elements->get_Length();
    Ref<System::Array<SpritePoseNode>> nodes = System::Array<SpritePoseNode>::New(n);
    int32_t nested = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<PoseElement> element = (*elements)[i];
        Ref<SpritePoseNode> node = New<RederEngine::GameObject>(element->name)->AddComponent<SpritePoseNode>();
        node->elementIndex = i;
        node->player = Ref<SpritePosePlayer>(this);
        node->children = New<NodeList>(element->childCount);
        node->nodeTransform = node->get_transform();
        if (element->hasSprites)
        {
            node->spriteRenderer = node->get_gameObject()->AddComponent<RederEngine::SpriteRenderer>();
            node->spriteRenderer->set_color({1.0f, 1.0f, 1.0f, 1.0f});
            if (data->sheet)
                node->spriteRenderer->set_material(data->sheet->material);
        }
        (*nodes)[i] = node;
        nested += element->childCount;
    }
    children = New<NodeList>(n - nested);
    for (int32_t j = 0; j < n; ++j)
    {
        const int32_t parent = (*elements)[j]->parent;
        (*nodes)[j]->SetParentNode(parent < 0 ? Ref<SpritePoseNode>(this) : (*nodes)[parent]);
    }
}

int32_t SpritePosePlayer::get_RangeCount()
{
    Ref<PoseAnimation> data = get_Data();
    return data ? CollectionUtil::LengthOrZero(data->ranges) : 0;
}

Ref<System::Array<FrameRange>> SpritePosePlayer::GetRanges()
{
    return get_Data()->CopyRanges();
}

void SpritePosePlayer::AddRange(Ref<FrameRange> range)
{
    InsertRange(range, get_RangeCount());
}

void SpritePosePlayer::InsertRange(Ref<FrameRange> range, int32_t index)
{
    get_Data()->InsertRange(range, index);
}

void SpritePosePlayer::RemoveRange(int32_t index)
{
    get_Data()->RemoveRange(index);
}

void SpritePosePlayer::SetColor(float r, float g, float b, float a)
{
    tint = {r, g, b, a};
    SetColorRecursive(r, g, b, a);
}

void SpritePosePlayer::ApplyMaterial()
{
    SetMaterialRecursive(get_Data()->sheet->material);
}

void SpritePosePlayer::RaiseRangeChanged(int32_t index)
{
    if (rangeChanged)
        rangeChanged->Invoke(index);
}

Ref<PosePlayEntry> SpritePosePlayer::Play(int32_t range, int32_t mode)
{
    GetRange(range); // a bad index fails before the queue changes
    ClearQueue();
    return Enqueue(range, mode);
}

Ref<PosePlayEntry> SpritePosePlayer::Enqueue(int32_t range, int32_t mode)
{
    Ref<FrameRange> source = GetRange(range);
    Ref<Entry> entry = New<Entry>();
    entry->range->mode = mode;
    entry->range->first = source->first;
    entry->range->last = source->last;
    entry->range->speed = source->speed;
    entry->rangeIndex = range;
    queue->Add(entry);
    if (queue->get_Count() == 1)
        RaiseRangeChanged(range);
    visible = true;
    return entry;
}

Ref<PosePlayEntry> SpritePosePlayer::EnqueueAfterCurrent(int32_t range, int32_t mode)
{
    Ref<Entry> head = queue->get_Item(0);
    queue->Clear();
    queue->Add(head);
    return Enqueue(range, mode);
}

void SpritePosePlayer::PlayBlended(int32_t range, int32_t mode, float seconds)
{
    GetRange(range);
    const float w = fadeRemaining > 0.0f ? 1.0f - fadeRemaining / fadeDuration : 1.0f;
    CaptureBlend(cursor, w);
    fadeDuration = fadeRemaining = seconds;
    ClearQueue();
    Enqueue(range, mode);
}

void SpritePosePlayer::ClearQueue()
{
    time = 0.0f;
    queue->Clear();
}

void SpritePosePlayer::SetNormalizedTime(int32_t range, float t)
{
    Ref<FrameRange> r = GetRange(range);
    Ref<FrameCursor> at = New<FrameCursor>();
    at->Set(static_cast<float>(r->first) + r->get_Length() * t);
    ApplyRig(at, {0.0f, 0.0f}, kNoCrossFade);
}

void SpritePosePlayer::ApplyCursor(Ref<FrameCursor> at, RederEngine::Vector2 offset)
{
    time = static_cast<float>(at->frameIndex);
    cursor = at;
    ApplyRig(cursor, offset, kNoCrossFade);
}

void SpritePosePlayer::TestVisibility()
{
    Ref<System::Array<RederEngine::Plane>> planes = RederEngine::GeometryUtility::CalculateFrustumPlanes(RederEngine::Camera::get_main());
    RederEngine::Bounds box;
    box.ctor(nodeTransform->get_position(), {kViewBoxSize, kViewBoxSize, kViewBoxSize});
    visible = RederEngine::GeometryUtility::TestPlanesAABB(planes, box);
}

float SpritePosePlayer::Tick(float seconds)
{
    TestVisibility();
    return visible ? Advance(seconds) : 0.0f;
}

void SpritePosePlayer::AdvanceTime(float seconds)
{
    if (queue->get_Count() == 0)
        return;
    Ref<Entry> head = queue->get_Item(0);
    if (PlayModes::Advance(head->range, head->range->mode, time, seconds, cursor))
    {
        queue->RemoveAt(0);
        RaiseRangeChanged(queue->get_Count() > 0 ? queue->get_Item(0)->rangeIndex : -1);
    }
}

float SpritePosePlayer::Advance(float seconds)
{
    const float r = fadeRemaining;
    fadeRemaining = r - seconds;
    float weight = kNoCrossFade;
    if (r - seconds > 0.0f)
    {
        AdvanceTime(seconds);
        weight = 1.0f - (r - seconds) / fadeDuration;
    }
    else
    {
        if (r > 0.0f)
            ClearBlend();
        AdvanceTime(seconds);
    }
    ApplyRig(cursor, {0.0f, 0.0f}, weight);
    return static_cast<float>(cursor->frameIndex) + cursor->fraction;
}

void SpritePosePlayer::ApplyRig(Ref<FrameCursor> at, RederEngine::Vector2 offset, float weight)
{
    // A loaded player's data has no sprites yet: they are run-time state, not saved.
    BuildSprites();
    Apply(at, offset, weight, 0.0f, {0.0f, 0.0f});
}

void SpritePosePlayer::remove_rangeChanged(Ref<PoseRangeHandler> listener)
{
    ExchangeDelegateField(rangeChanged, listener, false);
}

REDER_CLASS_BEGIN(SpritePosePlayer, "", "SpritePosePlayer")
    REDER_FIELD(asset);
    REDER_FIELD(rangeChanged);
    REDER_FIELD(tint);
    REDER_FIELD_ACCESS(queue, kFieldPrivate);
    REDER_FIELD_ACCESS(cursor, kFieldPrivate);
    REDER_FIELD_ACCESS(time, kFieldPrivate);
    REDER_FIELD_ACCESS(fadeDuration, kFieldPrivate);
    REDER_FIELD_ACCESS(fadeRemaining, kFieldPrivate);
    REDER_FIELD_ACCESS(visible, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetAsset);
    REDER_METHOD(BuildSprites);
    REDER_METHOD(ApplyMaterial);
    REDER_METHOD(ClearQueue);
    REDER_METHOD(SetNormalizedTime);
    REDER_METHOD(Update);
    REDER_METHOD(AdvanceUnculled);
    REDER_METHOD(TestVisibility);
    REDER_METHOD(AddRange);
    REDER_METHOD(InsertRange);
    REDER_METHOD(RemoveRange);
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_IMPLEMENTS(IPoseTimeline);
REDER_CLASS_END()
