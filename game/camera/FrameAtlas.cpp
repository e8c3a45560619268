#include "game/camera/FrameAtlas.h"

void AtlasFrame::ctor(Ref<AtlasFrame> source)
{
    if (!source)
        return;
    topLeft = source->topLeft;
    bottomRight = source->bottomRight;
    offset = source->offset;
    weights = source->weights;
}

void FrameAtlas::ctor()
{
    frames = New<System::Collections::Generic::Dictionary<System::String, AtlasFrame>>();
}

Ref<AtlasFrame> FrameAtlas::GetFrame(Ref<System::String> name)
{
    Ref<AtlasFrame> frame;
    frames->TryGetValue(name, frame);
    return frame;
}

REDER_CLASS_BEGIN(AtlasFrame, "", "AtlasFrame")
    REDER_FIELD(topLeft);
    REDER_FIELD(bottomRight);
    REDER_FIELD(offset);
    REDER_FIELD(weights);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<AtlasFrame>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(FrameAtlas, "", "FrameAtlas")
    REDER_FIELD(material);
    REDER_FIELD(inverseSize);
    REDER_FIELD(frames);
    REDER_FIELD(referenceValue);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(GetFrame);
    REDER_METHOD(PixelToUv);
REDER_CLASS_END()
