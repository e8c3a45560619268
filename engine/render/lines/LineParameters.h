// The shape of a line or trail strip: width along it, colour, rounding, facing, texture mode and
// lighting data. Renderers and their in-flight geometry jobs share one record by reference count;
// every writer first takes a private copy (Unshare) so a running job keeps the version it was given.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/color/Gradient.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/math/Color.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/Serialize.h"

enum LineAlignment : int32_t
{
    kLineAlignmentView = 0,
    kLineAlignmentTransformZ = 1,
};

enum LineTextureMode : int32_t
{
    kLineTextureStretch = 0,
    kLineTextureTile = 1,
    kLineTextureDistributePerSegment = 2,
    kLineTextureRepeatPerSegment = 3,
};

// A colour as older files store it: four bytes r, g, b, a.
struct StoredColorRGBA32
{
    uint32_t rgba = 0;
    bool present = false;   // the stored data had it
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
        present = true;
    }
    ColorRGBAf ToFloat() const;
};

// The width curve in the curve's stored layout: its keys, wrap modes and rotation order.
struct StoredWidthCurve
{
    AnimationCurve& curve;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        dynamic_array<Keyframe> keys(kMemTempAlloc);
        int32_t pre = WrapModeToCurveWrapMode(curve.GetPreWrapMode());
        int32_t post = WrapModeToCurveWrapMode(curve.GetPostWrapMode());
        int32_t order = curve.GetRotationOrder();
        if constexpr (!TransferFunction::kIsReading)
            keys.assign(curve.GetKeys().begin(), curve.GetKeys().end());
        const bool hasKeys = TransferArray(transfer, keys, "m_Curve", 7 * sizeof(float));
        transfer.Transfer(pre, "m_PreInfinity");
        transfer.Transfer(post, "m_PostInfinity");
        transfer.Transfer(order, "m_RotationOrder");
        if constexpr (TransferFunction::kIsReading)
        {
            if (hasKeys)
                curve.Assign(keys.begin(), keys.end());
            curve.SetPreWrapMode(CurveWrapModeToWrapMode(pre));
            curve.SetPostWrapMode(CurveWrapModeToWrapMode(post));
            curve.SetRotationOrder(order);
        }
    }
};

struct LineParameters
{
    static constexpr int32_t kMaxRoundingVertices = 90;

    explicit LineParameters(MemLabelId label = kMemDefault);
    // A private copy: every field, reference count 1, the same label.
    LineParameters(const LineParameters& other);
    LineParameters& operator=(const LineParameters&) = delete;

    void Reset();
    // Non-positive or NaN multiplier and bias become 0; rounding vertices are clamped to 0..90.
    void Validate();

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // The last holder frees the record.
    void Release();
    // The record itself when it has one holder, else a copy; the caller's reference moves to it.
    static LineParameters* Unshare(LineParameters* record);
    static LineParameters* Create(MemLabelId label);

    // Width and colours of data from before the curve and the gradient existed.
    void ConvertOldWidths(float startWidth, float endWidth);
    void ConvertOldColors(const StoredColorRGBA32& start, const StoredColorRGBA32& end);
    // count evenly spaced keys (2..8); a colour the data lacked repeats the one before it
    // (transparent black for the first).
    void ConvertOldColorRamp(const StoredColorRGBA32* colors, int count);
    // Width as a script sets it: the first key's value (added at time 0 on an empty curve), or the
    // last key's (added at time 1 when the curve has a single key). Nothing with a zero multiplier.
    void SetStartWidth(float width);
    void SetEndWidth(float width);

    static const char* GetTypeString() { return "LineParameters"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;   // over 0..1; one key of 1 by default
    Gradient colorGradient;      // over 0..1
    int32_t numCornerVertices = 0;
    int32_t numCapVertices = 0;
    int32_t alignment = kLineAlignmentView;
    int32_t textureMode = kLineTextureStretch;
    float shadowBias = 0.5f;
    bool generateLightingData = false;
};

template<class TransferFunction>
void LineParameters::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(widthMultiplier, "widthMultiplier");
    StoredWidthCurve storedCurve{widthCurve};
    transfer.Transfer(storedCurve, "widthCurve");
    transfer.Transfer(colorGradient, "colorGradient");
    transfer.Transfer(numCornerVertices, "numCornerVertices");
    transfer.Transfer(numCapVertices, "numCapVertices");
    transfer.Transfer(alignment, "alignment");
    transfer.Transfer(textureMode, "textureMode");
    transfer.Transfer(shadowBias, "shadowBias");
    transfer.Transfer(generateLightingData, "generateLightingData");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            float startWidth = 0.0f, endWidth = 0.0f;
            StoredColorRGBA32 startColor, endColor;
            transfer.Transfer(startWidth, "startWidth");
            transfer.Transfer(endWidth, "endWidth");
            transfer.Transfer(startColor, "m_StartColor");
            transfer.Transfer(endColor, "m_EndColor");
            ConvertOldWidths(startWidth, endWidth);
            ConvertOldColors(startColor, endColor);
        }
        // Older lines were drawn unbiased; they keep that look.
        if (transfer.IsVersionSmallerOrEqual(2))
            shadowBias = 0.0f;
    }
}
