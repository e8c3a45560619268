#include "game/world/decoration/AnimatedPieces.h"
#include "api/core/Random.h"
#include "game/characters/pose/PlacedItem.h"

namespace
{
void PlaceFlat(const Ref<RederEngine::Transform>& transform, const Ref<PlacedItem>& item, const Ref<RederEngine::Transform>& parent)
{
    transform->SetParent(parent);
    transform->set_localPosition(item->position);
    transform->set_localRotation(item->rotation);
    transform->set_localScale({item->scale.x, item->scale.y, 0.0f});
}
} // namespace

void AnimatedPiece::ctor()
{
    clipIndex = -1;
    clipSpeed = 0.3f;
}

Ref<IPlaceable> AnimatedPiece::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<AnimatedPiece> copy = Cast<AnimatedPiece>(RederEngine::Object::Instantiate(this));
    if (clipIndex >= 0)
        copy->get_Animator()->GetRange(clipIndex)->speed = clipSpeed;
    PlaceFlat(copy->get_transform(), item, parent);
    copy->SetColor(item->color);
    return copy;
}

void RandomAnimatedPiece::ctor()
{
    clipIndex = -1;
    clipSpeed = 0.3f;
}

Ref<IPlaceable> RandomAnimatedPiece::Create(Ref<PlacedItem> item, Ref<RederEngine::Transform> parent)
{
    Ref<RandomAnimatedPiece> copy = Cast<RandomAnimatedPiece>(RederEngine::Object::Instantiate(this));
    PlaceFlat(copy->root, item, parent);
    copy->SetColor(item->color);
    copy->StartClip(clipIndex, clipSpeed);
    return copy;
}

void RandomAnimatedPiece::StartClip(int32_t index, float speed)
{
    if (index == -1)
        return;
    if (index <= -2)
        index = RederEngine::Random::Range(0, -index);
    Ref<IPoseAnimator> player = get_Animator();
    Ref<FrameRange> clip = player->Play(index)->range;
    if (speed >= 0.0f)
    {
        clip->speed = speed;
        return;
    }
    clip->speed = -speed;
    Ref<IPoseTimeline> timeline = As<IPoseTimeline>(animator);
    if (timeline)
        timeline->set_Time(RederEngine::Random::Range(0.0f, clip->get_Length()) / static_cast<float>(timeline->get_FrameRate()));
}

REDER_CLASS_BEGIN(AnimatedPiece, "", "AnimatedPiece")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(clipIndex);
    REDER_FIELD(animator);
    REDER_FIELD(clipSpeed);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Animator);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RandomAnimatedPiece, "", "RandomAnimatedPiece")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_IMPLEMENTS(IPlacementGenerator);
    REDER_FIELD(clipIndex);
    REDER_FIELD(restartClipIndex);
    REDER_FIELD(clipSpeed);
    REDER_FIELD(root);
    REDER_FIELD(animator);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Animator);
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(Create);
    REDER_METHOD(GetName);
    REDER_METHOD(get_Count);
    REDER_METHOD(RebuildCache);
    REDER_METHOD(ClearCache);
    REDER_METHOD(StartClip);
REDER_CLASS_END()
