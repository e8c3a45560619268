#include "game/characters/rig/FrameAtlas.h"
#include <algorithm>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/CollectionUtil.h"

void AtlasFrame::ctor(Ref<AtlasFrame> source)
{
    if (!source)
        return;
    topLeft = source->topLeft;
    bottomRight = source->bottomRight;
    offset = source->offset;
    alignSize = source->alignSize;
}

RederEngine::Rect AtlasFrame::UnitRect() const
{
    const float cx = (topLeft.x + bottomRight.x) * 0.5f + offset.x;
    const float cy = (topLeft.y + bottomRight.y) * 0.5f + offset.y;
    const float x = (topLeft.x - cx) * 0.01f, y = (topLeft.y - cy) * 0.01f;
    return {x, y, (bottomRight.x - cx) * 0.01f - x, (bottomRight.y - cy) * 0.01f - y};
}

bool AtlasFrame::op_Inequality(Ref<AtlasFrame> a, Ref<AtlasFrame> b)
{
    if (!a || !b)
        return a.Get() != b.Get();
    using RederEngine::Vector2;
    return Vector2::OperatorNotEquals(a->topLeft, b->topLeft) || Vector2::OperatorNotEquals(a->bottomRight, b->bottomRight);
}

void FrameAtlas::Initialise()
{
    if (!frames)
        frames = System::Array<AtlasFrame>::New(0);
    if (!frameNames)
        frameNames = System::Array<System::String>::New(0);
    if (RederEngine::Object::OperatorBool(material))
        RefreshInverseSize();
    BuildLookup();
}

void FrameAtlas::BuildLookup()
{
    const int32_t count = frameNames && frames ? std::min(frameNames->get_Length(), frames->get_Length()) : 0;
    lookup = New<Lookup>();
    const bool withSprites = sprites && frames && sprites->get_Length() == frames->get_Length();
    // Bad atlas data keeps the frames it can name and says what it left out.
    if (frames && count < frames->get_Length())
        RederEngine::Debug::LogError(System::String::Format(Str("FrameAtlas {0}: {1} frames but only {2} names; the rest are unnamed"), get_name(),
                                                            Box(frames->get_Length()), Box(count)));
    for (int32_t i = 0; i < count; ++i)
    {
        if (!(*frameNames)[i])
            continue;
        if (lookup->ContainsKey((*frameNames)[i]))
        {
            RederEngine::Debug::LogError(System::String::Concat(Str("FrameAtlas: a second frame named "), (*frameNames)[i], Str(" is left out")));
            continue;
        }
        Ref<AtlasEntry> entry = New<AtlasEntry>();
        entry->frame = (*frames)[i];
        if (withSprites)
            entry->sprite = (*sprites)[i];
        lookup->Add((*frameNames)[i], entry);
    }
}

Ref<FrameAtlas::Lookup> FrameAtlas::get_Lookup()
{
    if (!lookup)
        BuildLookup();
    return lookup;
}

Ref<AtlasEntry> FrameAtlas::GetFrameAndSprite(Ref<System::String> name)
{
    Ref<AtlasEntry> entry;
    if (name)
        get_Lookup()->TryGetValue(name, entry);
    return entry ? entry : New<AtlasEntry>();
}

Ref<AtlasFrame> FrameAtlas::GetFrame(Ref<System::String> name)
{
    return GetFrameAndSprite(name)->frame;
}

Ref<System::String> FrameAtlas::KeyOf(Ref<AtlasFrame> frame)
{
    const int32_t count = frameNames && frames ? std::min(frameNames->get_Length(), frames->get_Length()) : 0;
    // The same picture at the same pivot: a frame moved to another pivot is another key.
    for (int32_t i = 0; i < count; ++i)
        if (AtlasFrame::op_Equality((*frames)[i], frame) && (!frame || RederEngine::Vector2::OperatorEquals((*frames)[i]->offset, frame->offset)))
            return (*frameNames)[i];
    return nullptr;
}

void FrameAtlas::AddFrame(Ref<System::String> name, Ref<AtlasFrame> frame)
{
    const int32_t count = CollectionUtil::LengthOrZero(frames);
    Ref<System::Array<System::String>> names = System::Array<System::String>::New(count + 1);
    Ref<System::Array<AtlasFrame>> grown = System::Array<AtlasFrame>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
    {
        (*names)[i] = (*frameNames)[i];
        (*grown)[i] = (*frames)[i];
    }
    (*names)[count] = name;
    (*grown)[count] = frame;
    frameNames = names;
    frames = grown;
    lookup = nullptr;
}

int32_t FrameAtlas::get_RenderQueueOffset()
{
    if (!RederEngine::Object::OperatorBool(material))
        return 0;
    return material->get_renderQueue() - kRenderQueueBase;
}

void FrameAtlas::set_RenderQueueOffset(int32_t value)
{
    if (value != get_RenderQueueOffset())
        material->set_renderQueue(value + kRenderQueueBase);
}

Ref<RederEngine::Texture2D> FrameAtlas::get_Texture()
{
    if (!RederEngine::Object::OperatorBool(material))
        return nullptr;
    return Cast<RederEngine::Texture2D>(material->GetFixedTextureProperty());
}

void FrameAtlas::RefreshInverseSize()
{
    Ref<RederEngine::Texture2D> texture = get_Texture();
    if (RederEngine::Object::OperatorBool(texture) && texture->get_width() > 0 && texture->get_height() > 0)
        inverseSize = {1.0f / static_cast<float>(texture->get_width()), -1.0f / static_cast<float>(texture->get_height())};
    else
        RederEngine::Debug::LogError(Str("FrameAtlas: the material has no texture to size the frames by"));
}

Ref<RederEngine::Sprite> FrameAtlas::CreateSprite(Ref<AtlasFrame> frame)
{
    Ref<RederEngine::Texture2D> texture = get_Texture();
    if (!RederEngine::Object::OperatorBool(texture))
        return nullptr;
    const float width = frame->bottomRight.x - frame->topLeft.x;
    const float height = frame->bottomRight.y - frame->topLeft.y;
    const float textureWidth = static_cast<float>(texture->get_width());
    const float textureHeight = static_cast<float>(texture->get_height());
    // Frames count y down from the top; sprite rectangles count it up from the bottom.
    const RederEngine::Rect rect{frame->topLeft.x, textureHeight - frame->bottomRight.y, width, height};
    if (!(width > 0.0f && height > 0.0f && rect.m_XMin >= 0.0f && rect.m_YMin >= 0.0f && rect.m_XMin + width <= textureWidth && rect.m_YMin + height <= textureHeight))
    {
        RederEngine::Debug::LogError(Str("A sheet frame lies outside its texture; it gets no sprite."), this);
        return nullptr;
    }
    const RederEngine::Vector2 pivot{0.5f - frame->offset.x / width, 0.5f - frame->offset.y / height};
    return RederEngine::Sprite::Create(texture, rect, pivot, 100.0f, 0, 0);
}

REDER_CLASS_BEGIN(AtlasFrame, "", "AtlasFrame")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(topLeft);
    REDER_FIELD(bottomRight);
    REDER_FIELD(offset);
    REDER_FIELD(alignSize);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<AtlasFrame>));
    REDER_METHOD(Copy);
    REDER_METHOD(get_Size);
    REDER_METHOD(UnitSize);
    REDER_METHOD(UnitRect);
    REDER_METHOD(op_Equality);
    REDER_METHOD(op_Inequality);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AtlasEntry, "", "AtlasEntry")
    REDER_FIELD(frame);
    REDER_FIELD(sprite);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameAtlas, "", "FrameAtlas")
    REDER_FIELD(material);
    REDER_FIELD(inverseSize);
    REDER_FIELD(frameNames);
    REDER_FIELD(frames);
    REDER_FIELD(referenceValue);
    REDER_FIELD(sprites);
    REDER_FIELD_ACCESS(lookup, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Initialise);
    REDER_METHOD(GetFrame);
    REDER_METHOD(GetFrameAndSprite);
    REDER_METHOD(KeyOf);
    REDER_METHOD(get_Lookup);
    REDER_METHOD(AddFrame);
    REDER_METHOD_SIGNATURE(PixelToUv, RederEngine::Vector2(float, float) const);
    REDER_METHOD(get_RenderQueueOffset);
    REDER_METHOD(set_RenderQueueOffset);
    REDER_METHOD(get_Texture);
    REDER_METHOD(RefreshInverseSize);
    REDER_METHOD(CreateSprite);
    REDER_METHOD(AddSprite);
REDER_CLASS_END()
