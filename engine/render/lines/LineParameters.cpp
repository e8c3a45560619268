#include "engine/render/lines/LineParameters.h"
#include <algorithm>

ColorRGBAf StoredColorRGBA32::ToFloat() const
{
    return ColorRGBA32::FromUInt32(rgba).ToColorRGBAf();
}

LineParameters::LineParameters(MemLabelId label_) : label(label_)
{
    Reset();
}

LineParameters::LineParameters(const LineParameters& other)
    : label(other.label), widthMultiplier(other.widthMultiplier), widthCurve(other.widthCurve), colorGradient(other.colorGradient),
      numCornerVertices(other.numCornerVertices), numCapVertices(other.numCapVertices), alignment(other.alignment),
      textureMode(other.textureMode), shadowBias(other.shadowBias), generateLightingData(other.generateLightingData)
{
}

LineParameters* LineParameters::Create(MemLabelId label)
{
    return REDER_NEW(LineParameters, label)(label);
}

void LineParameters::Reset()
{
    widthMultiplier = 1.0f;
    widthCurve.RemoveKeys(0, widthCurve.GetKeyCount());
    widthCurve.AddKey(Keyframe(0.0f, 1.0f));
    const GradientColorKey colors[2] = {{ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.0f}, {ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    colorGradient.SetColorKeys(colors, 2);
    colorGradient.SetAlphaKeys(alphas, 2);
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = kLineAlignmentView;
    textureMode = kLineTextureStretch;
    shadowBias = 0.5f;
    generateLightingData = false;
}

void LineParameters::Validate()
{
    if (!(widthMultiplier > 0.0f))
        widthMultiplier = 0.0f;
    numCornerVertices = std::clamp(numCornerVertices, 0, kMaxRoundingVertices);
    numCapVertices = std::clamp(numCapVertices, 0, kMaxRoundingVertices);
    if (!(shadowBias > 0.0f))
        shadowBias = 0.0f;
}

void LineParameters::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemLabelId owner = label;
        REDER_DELETE(this, owner);
    }
}

LineParameters* LineParameters::Unshare(LineParameters* record)
{
    if (record->refCount.load(std::memory_order_acquire) == 1)
        return record;
    LineParameters* copy = REDER_NEW(LineParameters, record->label)(*record);
    record->Release();
    return copy;
}

void LineParameters::ConvertOldWidths(float startWidth, float endWidth)
{
    const float larger = endWidth > startWidth ? endWidth : startWidth;
    widthMultiplier = larger > 1.0f ? larger : 1.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, startWidth / widthMultiplier), Keyframe(1.0f, endWidth / widthMultiplier)};
    widthCurve.RemoveKeys(0, widthCurve.GetKeyCount());
    widthCurve.AddKey(keys[0]);
    widthCurve.AddKey(keys[1]);
}

void LineParameters::ConvertOldColors(const StoredColorRGBA32& start, const StoredColorRGBA32& end)
{
    const ColorRGBAf a = start.ToFloat(), b = end.ToFloat();
    const GradientColorKey colors[2] = {{a, 0.0f}, {b, 1.0f}};
    const GradientAlphaKey alphas[2] = {{a.a, 0.0f}, {b.a, 1.0f}};
    colorGradient.SetColorKeys(colors, 2);
    colorGradient.SetAlphaKeys(alphas, 2);
}

void LineParameters::ConvertOldColorRamp(const StoredColorRGBA32* colors, int count)
{
    GradientColorKey colorKeys[Gradient::kMaxKeys];
    GradientAlphaKey alphaKeys[Gradient::kMaxKeys];
    count = std::clamp(count, 2, int(Gradient::kMaxKeys));
    ColorRGBAf previous(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i)
    {
        if (colors[i].present)
            previous = colors[i].ToFloat();
        const float time = float(i) / float(count - 1);
        colorKeys[i] = {previous, time};
        alphaKeys[i] = {previous.a, time};
    }
    colorGradient.SetColorKeys(colorKeys, count);
    colorGradient.SetAlphaKeys(alphaKeys, count);
}

void LineParameters::SetStartWidth(float width)
{
    // A zero multiplier would make the key infinite.
    if (widthMultiplier == 0.0f)
        return;
    const float value = width / widthMultiplier;
    if (widthCurve.GetKeyCount() == 0)
        widthCurve.AddKey(Keyframe(0.0f, value));
    else
        widthCurve.GetKey(0).value = value;
    widthCurve.InvalidateCache();
}

void LineParameters::SetEndWidth(float width)
{
    if (widthMultiplier == 0.0f)
        return;
    const float value = width / widthMultiplier;
    if (widthCurve.GetKeyCount() > 1)
        widthCurve.GetKey(widthCurve.GetKeyCount() - 1).value = value;
    else
        widthCurve.AddKey(Keyframe(1.0f, value));
    widthCurve.InvalidateCache();
}
