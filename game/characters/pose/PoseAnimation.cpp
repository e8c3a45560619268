#include "game/characters/pose/PoseAnimation.h"
#include <functional>
#include <thread>

#include <cmath>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseDocument.h"
#include "game/characters/pose/PoseDocumentLoader.h"

namespace
{
using NameIndex = System::Collections::Generic::Dictionary<System::String, int32_t>;

Ref<System::String> PoseSpriteName(const Ref<System::String>& imageName, const Ref<System::String>& suffix)
{
    if (System::String::IsNullOrEmpty(imageName))
        return Str("");
    return System::String::Concat(imageName, Str(PoseDocument::kImageSeparator), suffix);
}

int32_t PoseImageSlot(const Ref<PoseDocumentLayer>& layer, const Ref<System::String>& imageName)
{
    if (System::String::IsNullOrEmpty(imageName))
        return 0;
    for (int32_t j = 0; j < layer->images->get_Length(); ++j)
        if (System::String::Equals((*layer->images)[j]->name, imageName))
            return j + 1;
    return 0;
}
} // namespace

Ref<PoseElement> PoseElement::Clone()
{
    Ref<PoseElement> copy = New<PoseElement>();
    copy->frameMatrices = frameMatrices;
    copy->bendWeights = bendWeights;
    copy->sheetFrames = sheetFrames;
    copy->spriteNames = spriteNames;
    copy->sprites = sprites;
    copy->spriteOffsets = spriteOffsets;
    copy->pivot = pivot;
    copy->spriteTimeline = spriteTimeline;
    copy->keys = keys;
    copy->parent = parent;
    copy->name = name;
    copy->hasSprites = hasSprites;
    copy->childCount = childCount;
    copy->placeholder = placeholder;
    return copy;
}

int32_t PoseElement::SlotAt(int32_t frame)
{
    int32_t slot = -1;
    int32_t lo = 0, hi = spriteTimeline->get_Length() - 1;
    while (lo <= hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if ((*spriteTimeline)[mid].frame <= frame)
        {
            slot = (*spriteTimeline)[mid].slot;
            lo = mid + 1;
        }
        else
            hi = mid - 1;
    }
    return slot;
}

Ref<System::Array<FrameRange>> PoseAnimation::CopyRanges()
{
    Ref<System::Array<FrameRange>> copy = System::Array<FrameRange>::New(ranges->get_Length());
    for (int32_t i = 0; i < ranges->get_Length(); ++i)
        (*copy)[i] = (*ranges)[i];
    return copy;
}

void PoseAnimation::Build(Ref<System::Object> importSource, Ref<System::String> text, Ref<FrameAtlas> atlas)
{
    source = importSource;
    sheet = atlas;
    Ref<PoseDocument> document = PoseDocumentLoader::LoadFromText(text);
    if (document->referenceWidth <= 0 || document->referenceHeight <= 0)
        ThrowNew<System::FormatException>(Str("A pose document's reference width and height must be positive."));
    firstFrame = document->firstFrame;
    lastFrame = document->lastFrame;
    frameCount = lastFrame - firstFrame + 1;

    Ref<System::Array<PoseDocumentLayer>> layers = document->layers;
    const int32_t layerCount = layers->get_Length();
    Ref<NameIndex> byName = New<NameIndex>();
    rawElements = System::Array<PoseElement>::New(layerCount);
    for (int32_t i = 0; i < layerCount; ++i)
    {
        Ref<PoseDocumentLayer> layer = (*layers)[i];
        Ref<PoseElement> element = New<PoseElement>();
        element->name = layer->name;
        element->hasSprites = layer->hasImages;
        element->pivot = layer->pivot;
        if (element->hasSprites)
        {
            const int32_t imageCount = layer->images->get_Length();
            element->spriteNames = System::Array<System::String>::New(imageCount);
            element->spriteOffsets = System::Array<RederEngine::Vector2>::New(imageCount);
            for (int32_t j = 0; j < imageCount; ++j)
            {
                Ref<PoseDocumentImage> image = (*layer->images)[j];
                // The document measures y downward.
                (*element->spriteOffsets)[j] = {image->position.x - image->size.x / 2.0f, -(image->position.y - image->size.y / 2.0f)};
                (*element->spriteNames)[j] = PoseSpriteName(image->name, document->imageSuffix);
            }
            const int32_t keyCount = layer->imageKeys->get_Length();
            element->spriteTimeline = System::Array<SpriteKey>::New(keyCount);
            for (int32_t c = 0; c < keyCount; ++c)
            {
                Ref<PoseDocumentImageKey> key = (*layer->imageKeys)[c];
                (*element->spriteTimeline)[c] = {key->frame - firstFrame, PoseImageSlot(layer, key->imageName)};
            }
        }
        (*rawElements)[i] = element;
        if (layer->name)
            byName->set_Item(layer->name, i); // a later layer of the same name replaces the earlier
    }

    for (const auto& entry : *byName)
    {
        Ref<PoseDocumentLayer> layer = (*layers)[entry.value];
        Ref<PoseElement> element = (*rawElements)[entry.value];
        int32_t parentIndex = -1;
        if (!System::String::IsNullOrEmpty(layer->parentName) && byName->TryGetValue(layer->parentName, parentIndex))
            ++(*rawElements)[parentIndex]->childCount;
        else
            parentIndex = -1;
        element->parent = parentIndex;
    }

    const float unitX = static_cast<float>(static_cast<int64_t>(document->referenceWidth) * 100);
    const float unitY = static_cast<float>(static_cast<int64_t>(document->referenceHeight) * 100);
    int32_t smooth = 0, total = 0;
    for (const auto& entry : *byName)
    {
        Ref<PoseDocumentLayer> layer = (*layers)[entry.value];
        Ref<PoseElement> element = (*rawElements)[entry.value];
        element->pivot = {element->pivot.x / unitX, element->pivot.y / unitY};
        const int32_t n = layer->keys->get_Length();
        for (int32_t g = 0; g < n; ++g)
        {
            Ref<PoseKey> key = (*layer->keys)[g];
            key->position.x /= unitX;
            key->position.y /= unitY;
        }
        element->frameMatrices = System::Array<RederEngine::Matrix4x4>::New(n + 1);
        element->bendWeights = System::Array<float>::New(n + 1);
        element->keys = System::Array<PoseKey>::New(n + 1);
        for (int32_t g = 0; g < n; ++g)
        {
            Ref<PoseKey> key = (*layer->keys)[g];
            Ref<PoseKey> next = (*layer->keys)[(g + 1) % n]; // the last frame pairs with frame 0
            (*element->keys)[g] = key;
            const float w = std::fabs(next->rotation - key->rotation) / 75.0f + std::fabs(next->skew - key->skew) / 135.1f;
            if (w > kBendLimit)
                (*element->bendWeights)[g] = -1.0f;
            else
            {
                (*element->bendWeights)[g] = w * w * w;
                ++smooth;
            }
            (*element->frameMatrices)[g] = key->ToMatrix();
        }
        total += n;
        if (n > 0)
        {
            (*element->frameMatrices)[n] = (*element->frameMatrices)[0];
            (*element->keys)[n] = (*element->keys)[0];
        }
    }
    BuildSprites();
    ReorderElements();
    RederEngine::Debug::Log(System::String::Format(Str("Pose import: {0} of {1} frames too far apart to interpolate ({2})"), Box(total - smooth),
                                                   Box(total), source ? source->ToString() : Str("no source")));
}

void PoseAnimation::InsertRange(Ref<FrameRange> range, int32_t index)
{
    const int32_t count = ranges ? ranges->get_Length() : 0;
    if (index < 0 || index > count)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("index"));
    Ref<System::Array<FrameRange>> grown = System::Array<FrameRange>::New(count + 1);
    for (int32_t i = 0, from = 0; i <= count; ++i)
        (*grown)[i] = i == index ? range : (*ranges)[from++];
    ranges = grown;
}

void PoseAnimation::RemoveRange(int32_t index)
{
    const int32_t count = ranges ? ranges->get_Length() : 0;
    if (index < 0 || index >= count)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("index"));
    Ref<System::Array<FrameRange>> kept = System::Array<FrameRange>::New(count - 1);
    for (int32_t i = 0, to = 0; i < count; ++i)
        if (i != index)
            (*kept)[to++] = (*ranges)[i];
    ranges = kept;
}

Ref<PoseElementSequence> PoseAnimation::EnumerateElements()
{
    return New<PoseElementSequence>(Ref<PoseAnimation>(this));
}

static size_t CurrentThreadKey()
{
    return std::hash<std::thread::id>()(std::this_thread::get_id());
}

void PoseElementSequence::ctor(Ref<PoseAnimation> source)
{
    animation = source;
    state = -2;
    position = -1;
    ownerThread = CurrentThreadKey();
}

Ref<PoseElementSequence> PoseElementSequence::GetEnumerator()
{
    if (state == -2 && ownerThread == CurrentThreadKey())
    {
        state = 0;
        return Ref<PoseElementSequence>(this);
    }
    Ref<PoseElementSequence> fresh = New<PoseElementSequence>(animation);
    fresh->state = 0;
    return fresh;
}

bool PoseElementSequence::MoveNext()
{
    if (state == 0)
    {
        state = 1;
        position = -1;
    }
    if (state != 1)
        return false;
    Ref<System::Array<PoseElement>> elements = animation->elements;
    while (++position < elements->get_Length())
    {
        Ref<PoseElement> element = (*elements)[position];
        if (element->placeholder)
            continue;
        current = New<IndexedPoseElement>(position, element);
        return true;
    }
    state = -1;
    current = nullptr;
    return false;
}

void PoseElementSequence::Reset()
{
    ThrowNew<System::NotSupportedException>();
}

void PoseAnimation::BuildSprites()
{
    if (spritesBuilt)
        return;
    for (int32_t i = 0; rawElements && i < rawElements->get_Length(); ++i)
    {
        Ref<PoseElement> element = (*rawElements)[i];
        if (!element->hasSprites)
            continue;
        const int32_t count = element->spriteNames->get_Length();
        element->sheetFrames = System::Array<AtlasFrame>::New(count + 1);
        element->sprites = createSprites ? System::Array<RederEngine::Sprite>::New(count + 1) : nullptr;
        (*element->sheetFrames)[0] = New<AtlasFrame>();
        for (int32_t j = 0; j < count; ++j)
        {
            Ref<System::String> name = (*element->spriteNames)[j];
            Ref<AtlasFrame> frame = New<AtlasFrame>();
            if (!System::String::IsNullOrEmpty(name))
            {
                Ref<AtlasFrame> found = sheet->GetFrame(name);
                frame = New<AtlasFrame>(found);
                frame->offset = frame->offset - (*element->spriteOffsets)[j];
                if (createSprites && found)
                    (*element->sprites)[j + 1] = sheet->CreateSprite(frame);
            }
            (*element->sheetFrames)[j + 1] = frame;
        }
    }
    spritesBuilt = true;
}

void PoseAnimation::InvalidateSprites()
{
    for (int32_t i = 0; rawElements && i < rawElements->get_Length(); ++i)
        (*rawElements)[i]->sprites = nullptr;
    spritesBuilt = false;
}

void PoseAnimation::PadElements(Ref<ElementList> list, int32_t count)
{
    while (list->get_Count() < count)
    {
        Ref<PoseElement> placeholder = New<PoseElement>();
        placeholder->placeholder = true;
        list->Add(placeholder);
    }
}

void PoseAnimation::ReorderElements()
{
    Ref<NameIndex> previous = New<NameIndex>();
    for (int32_t i = 0; elements && i < elements->get_Length(); ++i)
        if (!(*elements)[i]->placeholder && (*elements)[i]->name)
            previous->set_Item((*elements)[i]->name, i);

    Ref<ElementList> ordered = New<ElementList>();
    Ref<ElementList> newcomers = New<ElementList>();
    for (int32_t i = 0; i < rawElements->get_Length(); ++i)
    {
        Ref<PoseElement> raw = (*rawElements)[i];
        int32_t at = -1;
        if (raw->name && previous->TryGetValue(raw->name, at))
        {
            PadElements(ordered, at + 1);
            ordered->set_Item(at, raw->Clone());
        }
        else
            newcomers->Add(raw);
    }
    PadElements(ordered, rawElements->get_Length());
    int32_t scan = 0;
    for (int32_t i = 0; i < newcomers->get_Count(); ++i)
    {
        while (scan < ordered->get_Count() && !ordered->get_Item(scan)->placeholder)
            ++scan;
        if (scan == ordered->get_Count())
            PadElements(ordered, scan + 1);
        ordered->set_Item(scan++, newcomers->get_Item(i)->Clone());
    }

    Ref<NameIndex> placed = New<NameIndex>();
    for (int32_t i = 0; i < ordered->get_Count(); ++i)
        if (!ordered->get_Item(i)->placeholder)
            placed->Add(ordered->get_Item(i)->name, i); // a duplicate name is an error here
    for (int32_t i = 0; i < ordered->get_Count(); ++i)
    {
        Ref<PoseElement> element = ordered->get_Item(i);
        if (!element->placeholder && element->parent >= 0)
            element->parent = placed->get_Item((*rawElements)[element->parent]->name);
    }
    elements = ordered->ToArray();
}

void PoseAnimationAsset::set_Data(Ref<PoseAnimation> value)
{
    if (value.Get() != data.Get())
        sheetReference = nullptr;
    data = value;
}

void PoseAnimationAsset::Import(Ref<System::Object> importSource, Ref<System::String> text, Ref<FrameAtlas> atlas)
{
    // A fresh asset (made by code rather than loaded) has no data yet.
    if (!data)
        data = New<PoseAnimation>();
    data->Build(importSource, text, atlas);
    if (!RederEngine::Application::get_isPlaying())
        sheetReference = atlas->referenceValue;
}

void PoseAnimationAsset::OnEnable()
{
    if (data)
        data->InvalidateSprites();
}

REDER_VALUE_TYPE_BEGIN(SpriteKey, "", "SpriteKey")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(frame);
    REDER_FIELD(slot);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PoseElement, "", "PoseElement")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(frameMatrices);
    REDER_FIELD(bendWeights);
    REDER_FIELD(sheetFrames);
    REDER_FIELD(spriteNames);
    REDER_FIELD_ACCESS(sprites, kFieldPrivate);
    REDER_FIELD(spriteOffsets);
    REDER_FIELD(pivot);
    REDER_FIELD(spriteTimeline);
    REDER_FIELD(keys);
    REDER_FIELD(parent);
    REDER_FIELD(name);
    REDER_FIELD(hasSprites);
    REDER_FIELD(childCount);
    REDER_FIELD(placeholder);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Clone);
    REDER_METHOD(SlotAt);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseAnimation, "", "PoseAnimation")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD_ACCESS(spritesBuilt, kFieldPrivate);
    REDER_FIELD(frameCount);
    REDER_FIELD(ranges);
    REDER_FIELD(source);
    REDER_FIELD(sheet);
    REDER_FIELD(rawElements);
    REDER_FIELD(elements);
    REDER_FIELD(firstFrame);
    REDER_FIELD(lastFrame);
    REDER_FIELD(createSprites);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Build);
    REDER_METHOD(BuildSprites);
    REDER_METHOD(InvalidateSprites);
    REDER_METHOD(ReorderElements);
    REDER_METHOD(PadElements);
    REDER_METHOD(CopyRanges);
    REDER_METHOD(InsertRange);
    REDER_METHOD(RemoveRange);
    REDER_METHOD(EnumerateElements);
    REDER_METHOD(OnBeforeSerialize);
    REDER_METHOD(OnAfterDeserialize);
    REDER_IMPLEMENTS(RederEngine::ISerializationCallbackReceiver);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IndexedPoseElement, "", "IndexedPoseElement")
    REDER_FIELD(index);
    REDER_FIELD(element);
    REDER_CONSTRUCTOR(void(int32_t, Ref<PoseElement>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseElementSequence, "", "PoseElementSequence")
    REDER_FIELD(animation);
    REDER_FIELD(state);
    REDER_FIELD(position);
    REDER_FIELD(current);
    REDER_CONSTRUCTOR(void(Ref<PoseAnimation>));
    REDER_METHOD(GetEnumerator);
    REDER_METHOD(MoveNext);
    REDER_METHOD(get_Current);
    REDER_METHOD(get_Entry);
    REDER_METHOD(Reset);
    REDER_METHOD(Dispose);
    REDER_IMPLEMENTS(System::Collections::IEnumerator);
    REDER_IMPLEMENTS(System::IDisposable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseAnimationAsset, "", "PoseAnimationAsset")
    REDER_FIELD(data);
    REDER_FIELD(sheetReference);
    REDER_METHOD(get_Data);
    REDER_METHOD(set_Data);
    REDER_METHOD(Import);
    REDER_METHOD(OnEnable);
REDER_CLASS_END()
