#include "game/camera/FrameAtlas.h"
#include <algorithm>
#include "api/core/Debug.h"
#include "engine/scripting/runtime/ManagedText.h"

void AtlasFrame::ctor(Ref<AtlasFrame> source)
{
    if (!source)
        return;
    topLeft = source->topLeft;
    bottomRight = source->bottomRight;
    offset = source->offset;
    weights = source->weights;
}

bool AtlasFrame::op_Inequality(Ref<AtlasFrame> a, Ref<AtlasFrame> b)
{
    if (!a || !b)
        return a.Get() != b.Get();
    return RederEngine::Vector2::OperatorNotEquals(a->topLeft, b->topLeft) || RederEngine::Vector2::OperatorNotEquals(a->bottomRight, b->bottomRight);
}

Ref<AtlasFrame> FrameAtlas::GetFrame(Ref<System::String> name)
{
    if (!lookup)
    {
        lookup = New<System::Collections::Generic::Dictionary<System::String, AtlasFrame>>();
        const int32_t count = frameNames && frames ? std::min(frameNames->get_Length(), frames->get_Length()) : 0;
        for (int32_t i = 0; i < count; ++i)
            if ((*frameNames)[i] && !lookup->ContainsKey((*frameNames)[i]))
                lookup->Add((*frameNames)[i], (*frames)[i]);
    }
    Ref<AtlasFrame> frame;
    if (name)
        lookup->TryGetValue(name, frame);
    return frame;
}

void FrameAtlas::AddFrame(Ref<System::String> name, Ref<AtlasFrame> frame)
{
    const int32_t count = frames ? frames->get_Length() : 0;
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
    REDER_FIELD(weights);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<AtlasFrame>));
    REDER_METHOD(get_Size);
    REDER_METHOD(op_Equality);
    REDER_METHOD(op_Inequality);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameAtlas, "", "FrameAtlas")
    REDER_FIELD(material);
    REDER_FIELD(inverseSize);
    REDER_FIELD(frameNames);
    REDER_FIELD(frames);
    REDER_FIELD(referenceValue);
    REDER_FIELD_ACCESS(lookup, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetFrame);
    REDER_METHOD(AddFrame);
    REDER_METHOD(PixelToUv);
    REDER_METHOD(get_Texture);
    REDER_METHOD(RefreshInverseSize);
    REDER_METHOD(CreateSprite);
    REDER_METHOD(AddSprite);
REDER_CLASS_END()
