#include "game/world/decoration/StripSpritePieces.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/math/Matrix4x4.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void WaveSettings::ctor()
{
    speed = 1.0f;
    waves = 2.0f;
    amplitude = 0.2f;
    segments = 8;
}

void WavingStrip::ctor()
{
    SheetSprite::ctor();
    wave = New<WaveSettings>();
}

void WavingStrip::Awake() { wave->phase = RederEngine::Random::Range(0.0f, 10.0f); }

void WavingStrip::set_Segments(int32_t value) { wave->segments = value < 2 ? 1 : value; }

int32_t WavingStrip::WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k)
{
    wave->phase += RederEngine::Time::get_deltaTime() * wave->speed;
    const int32_t segments = wave->segments;
    const RederEngine::Matrix4x4 world = cachedTransform->get_localToWorldMatrix();
    // In the frame's pixels: d runs from the bottom-right corner to the top-left one.
    const Vector2 d{frame->topLeft.x - frame->bottomRight.x, frame->topLeft.y - frame->bottomRight.y};
    const Vector2 c{frame->offset.x + pivot.x * d.x, frame->offset.y + pivot.y * d.y};
    const float left = c.x + d.x / 2.0f;
    const float right = c.x - d.x / 2.0f;
    const float y0 = c.y - d.y / 2.0f;
    Ref<System::Array<float>> sway = System::Array<float>::New(segments + 1);
    for (int32_t i = 0; i <= segments; ++i)
        (*sway)[i] = d.x * wave->amplitude * std::sin(wave->phase * kTwoPi + wave->waves * kTwoPi * float(i) / float(segments));

    const float step = d.y / float(segments);
    float v = frame->topLeft.y;
    for (int32_t i = 0; i < segments; ++i)
    {
        const int32_t at = 4 * (k + i);
        const float yLow = y0 + float(i) * step;
        const float yHigh = y0 + float(i + 1) * step;
        const Vector3 corners[4] = {{left + (*sway)[i], yLow, 0.0f},
                                    {right + (*sway)[i], yLow, 0.0f},
                                    {right + (*sway)[i + 1], yHigh, 0.0f},
                                    {left + (*sway)[i + 1], yHigh, 0.0f}};
        for (int32_t j = 0; j < 4; ++j)
        {
            (*vertices)[at + j] = world.TransformPointAffine({corners[j].x / 100.0f, corners[j].y / 100.0f, 0.0f});
            (*colors)[at + j] = tint;
        }
        const Vector2 a = sheet->PixelToUv(frame->topLeft.x, v);
        const Vector2 b = sheet->PixelToUv(frame->bottomRight.x, v - step);
        WriteUvs(uvs, at, a.x, a.y, b.x, b.y);
        v -= step;
    }
    return k + segments;
}

void CurtainStrip::ctor()
{
    SheetSprite::ctor();
    set_Points(nullptr);
}

Ref<CurtainStrip> CurtainStrip::Create(Ref<FrameAtlas> atlas, Ref<AtlasFrame> source, Ref<System::Array<Vector3>> outline)
{
    Ref<CurtainStrip> curtain = New<RederEngine::GameObject>(Str(kObjectName))->AddComponent<CurtainStrip>();
    curtain->Init(atlas);
    curtain->CopyFrame(source);
    curtain->set_Points(outline);
    return curtain;
}

void CurtainStrip::set_Points(Ref<System::Array<Vector3>> value)
{
    if (value.Get() == nullptr || value->get_Length() == 0)
        value = System::Array<Vector3>::New(1);
    points = value;
}

int32_t CurtainStrip::WriteQuad(Ref<Vertices> vertices, Ref<Uvs> uvs, Ref<Colors> colors, int32_t k)
{
    if (!RederEngine::Object::OperatorBool(cachedTransform))
        return k;
    const float s = cachedTransform->get_lossyScale().x;
    const Vector3 p = cachedTransform->get_position();
    const int32_t count = QuadCount();
    // The sides move one pixel inward, off the frame's neighbours in the sheet.
    const Vector2 outer = sheet->PixelToUv(frame->bottomRight.x - 1.0f, frame->topLeft.y);
    const Vector2 inner = sheet->PixelToUv(frame->topLeft.x + 1.0f, frame->bottomRight.y);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t at = 4 * (k + i);
        const Vector3 a = (*points)[i] * s + p;
        const Vector3 b = (*points)[i + 1] * s + p;
        (*vertices)[at] = a;
        (*vertices)[at + 1] = {a.x, p.y, a.z};
        (*vertices)[at + 2] = {b.x, p.y, b.z};
        (*vertices)[at + 3] = b;
        uvs->set_Item(at, Vector2{outer.x, outer.y});
        uvs->set_Item(at + 1, Vector2{outer.x, inner.y});
        uvs->set_Item(at + 2, Vector2{inner.x, inner.y});
        uvs->set_Item(at + 3, Vector2{inner.x, outer.y});
        for (int32_t j = 0; j < 4; ++j)
            (*colors)[at + j] = tint;
    }
    return k + count;
}

REDER_CLASS_BEGIN(WaveSettings, "", "WaveSettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(phase);
    REDER_FIELD(speed);
    REDER_FIELD(waves);
    REDER_FIELD(amplitude);
    REDER_FIELD(segments);
REDER_CLASS_END()

REDER_CLASS_BEGIN(WavingStrip, "", "WavingStrip")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(wave);
    REDER_METHOD(Awake);
    REDER_METHOD(get_Segments);
    REDER_METHOD(set_Segments);
    REDER_METHOD(QuadCount);
    REDER_METHOD(WriteQuad);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CurtainStrip, "", "CurtainStrip")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(points);
    REDER_METHOD(Create);
    REDER_METHOD(get_Points);
    REDER_METHOD(set_Points);
    REDER_METHOD(QuadCount);
    REDER_METHOD(WriteQuad);
REDER_CLASS_END()
