#include "game/characters/pose/tests/PoseTestAssets.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace PoseTestAssets
{
using RederEngine::Matrix4x4;

Ref<PoseAnimationAsset> MakeAsset(const std::vector<ElementShape>& shapes, std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    Ref<PoseAnimation> data = New<PoseAnimation>();
    const int32_t frames = static_cast<int32_t>(shapes.front().rotations.size());
    data->frameCount = frames;
    data->elements = System::Array<PoseElement>::New(static_cast<int32_t>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const ElementShape& shape = shapes[i];
        Ref<PoseElement> e = New<PoseElement>();
        e->name = Str(shape.name);
        e->parent = shape.parent;
        e->hasSprites = true;
        e->keys = System::Array<PoseKey>::New(frames + 1);
        e->frameMatrices = System::Array<Matrix4x4>::New(frames + 1);
        e->bendWeights = System::Array<float>::New(frames + 1);
        for (int32_t f = 0; f <= frames; ++f)
        {
            Ref<PoseKey> key = New<PoseKey>();
            key->scale = {1.0f, 1.0f};
            key->rotation = shape.rotations[static_cast<size_t>(f % frames)];
            key->position = {static_cast<float>(f), 0.0f, shape.z};
            (*e->keys)[f] = key;
            (*e->frameMatrices)[f] = key->ToMatrix();
            (*e->bendWeights)[f] = shape.weight;
        }
        e->sheetFrames = System::Array<AtlasFrame>::New(2);
        (*e->sheetFrames)[0] = New<AtlasFrame>();
        Ref<AtlasFrame> image = New<AtlasFrame>();
        image->bottomRight = {100.0f, 100.0f};
        image->alignSize = {1.0f, 0.0f};
        (*e->sheetFrames)[1] = image;
        e->spriteOffsets = System::Array<RederEngine::Vector2>::New(1);
        e->spriteTimeline = System::Array<SpriteKey>::New(1);
        (*e->spriteTimeline)[0] = {0, 1};
        (*data->elements)[static_cast<int32_t>(i)] = e;
    }
    data->rawElements = data->elements;
    data->ranges = System::Array<FrameRange>::New(static_cast<int32_t>(ranges.size()));
    int32_t i = 0;
    for (const auto& [first, last] : ranges)
        (*data->ranges)[i++] = New<FrameRange>(first, last);
    Ref<PoseAnimationAsset> asset = New<PoseAnimationAsset>();
    asset->data = data;
    return asset;
}
} // namespace PoseTestAssets
