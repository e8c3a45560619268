// Animation bindings of renderer state: material slots (object-reference curves on
// "m_Materials.Array.data[i]"), material properties through the renderer's property block
// ("material.<name>[.<component>]") and plain fields through a small table of getters and setters.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/animation/AnimationBinding.h"
#include "engine/core/hash/Crc32.h"

// Material property attribute: bits 0-27 the name (CRC bits, then the property ID once bound),
// bits 28-29 the component, bits 30-31 the kind.
enum MaterialPropertyKind : uint32_t
{
    kMaterialPropertyVectorComponent = 0,
    kMaterialPropertyColorComponent = 1,
    kMaterialPropertyFloat = 2,
};
inline constexpr uint32_t kMaterialPropertyNameMask = 0x0FFFFFFFu;
inline uint32_t MaterialPropertyComponent(uint32_t attribute) { return (attribute >> 28) & 3u; }
inline uint32_t MaterialPropertyKindOf(uint32_t attribute) { return attribute >> 30; }

// "m_Materials.Array.data[<index>]" on an object-reference curve. Negative indices are refused.
bool ParseMaterialSlotPath(const core::string& path, bool isObjectReference, uint32_t& attribute);
// "material.<name>" (a float) or "material.<name>.<x|y|z|w|r|g|b|a>" on a float curve; registers
// the name as a shader property name.
bool ParseMaterialPropertyPath(const core::string& path, bool isObjectReference, uint32_t& attribute);
// Replaces the CRC bits by the registered property ID's low 28 bits (all ones when none matches).
uint32_t BindMaterialPropertyAttribute(uint32_t attribute);

// Curve values of the plain fields: the sorting order rounds half up (clamped to 16 bits, NaN 0);
// receive shadows is on outside (-0.001, 0.001).
int16_t SortingOrderFromCurveValue(float value);
bool ReceiveShadowsFromCurveValue(float value);

// Up to N plain fields found by the CRC-32 of their path.
template<size_t N>
class GenericPropertyBindingT final : public IAnimationBinding
{
public:
    typedef float (*Getter)(Object& target);
    typedef void (*Setter)(Object& target, float value);

    void Register(const char* path, Getter getter, Setter setter, const AnimationValueType& type, bool isDiscreteCurve)
    {
        if (m_Count < N)
            m_Entries[m_Count++] = {ComputeCrc32(path), getter, setter, &type, uint8_t(isDiscreteCurve ? 1 : 0)};
    }

    float GetFloatValue(const BoundCurve& bound) const override { return m_Entries[bound.boundValue].getter(*bound.targetObject); }
    void SetFloatValue(const BoundCurve& bound, float value) const override { m_Entries[bound.boundValue].setter(*bound.targetObject, value); }
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }

    bool GenerateBinding(const core::string& path, bool isObjectReference, GenericBinding& out) const override
    {
        const uint32_t crc = ComputeCrc32(path.c_str());
        const Entry* entry = Find(crc);
        if (entry == nullptr || isObjectReference)
            return false;
        out.attribute = crc;
        out.isDiscreteCurve = entry->isDiscreteCurve;
        return true;
    }

    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override
    {
        const Entry* entry = Find(binding.attribute);
        if (entry == nullptr || binding.isPPtrCurve)
            return nullptr;
        bound.boundValue = int32_t(entry - m_Entries);
        bound.targetObject = &target;
        return entry->type;
    }

private:
    struct Entry
    {
        uint32_t crc;
        Getter getter;
        Setter setter;
        const AnimationValueType* type;
        uint8_t isDiscreteCurve;
    };

    const Entry* Find(uint32_t crc) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_Entries[i].crc == crc)
                return &m_Entries[i];
        return nullptr;
    }

    Entry m_Entries[N] = {};
    uint32_t m_Count = 0;
};

// A renderer's material slots, swapped by object-reference curves on "m_Materials.Array.data[i]";
// the attribute is the slot. A slot past the renderer's materials reads 0 and takes nothing.
class RendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetObjectReferenceValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetObjectReferenceValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const override;
    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// A renderer's material properties ("material.<name>[.<component>]") through its property block:
// reads fall back to the first material that has the property, writes go to the block.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const override;
    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// "m_ReceiveShadows" and "m_SortingOrder" of every renderer.
typedef GenericPropertyBindingT<16> RendererPropertyBinding;
void RegisterRendererProperties(RendererPropertyBinding& binding);

// Blend-shape weights of a SkinnedMeshRenderer, one float curve per channel addressed as
// "blendShape.<channel name>"; the attribute is the CRC-32 of the name.
class BlendshapePropertyBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const override;
    // Binds to the first of the mesh's channels whose name hash is the attribute.
    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    // "m_BlendShapeWeights.Array.data[i]" <-> "blendShape.<name of channel i>"; empty when not handled.
    static core::string PropertyPathToAttribute(Object& target, const core::string& path);
    static core::string AttributeToPropertyPath(const BoundCurve& bound);
};

// The sprite of a SpriteRenderer, animated by an object-reference curve on "m_Sprite".
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetObjectReferenceValue(const BoundCurve& bound, InstanceID value) const override;
    InstanceID GetObjectReferenceValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const override;
    const AnimationValueType* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
};

// A camera's "field of view" (kept while it uses physical properties) and "m_FocalLength".
typedef GenericPropertyBindingT<16> CameraPropertyBinding;
void RegisterCameraProperties(CameraPropertyBinding& binding);
// Made and registered once while the animation module is published; freed at the engine's clean-up.
void RegisterCameraAnimationBinding();
void UnregisterCameraAnimationBinding();

// Custom binding codes under which the animation module keeps these bindings.
inline constexpr int32_t kBlendShapeBindingCode = 20;
inline constexpr int32_t kRendererMaterialSlotBindingCode = 21;
inline constexpr int32_t kRendererMaterialPropertyBindingCode = 22;
inline constexpr int32_t kRendererPropertyBindingCode = 26;
inline constexpr int32_t kSpriteRendererBindingCode = 23;
inline constexpr int32_t kTrailWidthBindingCode = 30;
inline constexpr int32_t kLineWidthBindingCode = 31;
inline constexpr int32_t kCameraPropertyBindingCode = 37;

// The trail renderer's "m_Parameters.widthMultiplier" as a float property.
typedef GenericPropertyBindingT<16> TrailWidthBinding;
// Fills a binding with the trail's width property.
void RegisterTrailWidthProperty(TrailWidthBinding& binding);
// Makes the trail-width binding and hands it to the animation module, when it is loaded; engine
// clean-up frees it.
void RegisterTrailRendererWidthBinding();
void UnregisterTrailRendererWidthBinding();

// The same property of the line renderer, in a binding of its own.
typedef GenericPropertyBindingT<16> LineWidthBinding;
void RegisterLineWidthProperty(LineWidthBinding& binding);

// Make the blend-shape and sprite bindings and hand them to the animation module, when it is
// loaded; engine clean-up frees them (the module's table is left as it is).
void InitializeBlendshapeAnimationBinding();
void CleanupBlendshapeAnimationBinding();
void InitializeSpriteRendererAnimationBinding();
void CleanupSpriteRendererAnimationBinding();

// Hands the renderer (material slots, material properties, plain fields), blend-shape, sprite,
// trail-width and camera bindings to the animation module, when it is loaded.
void RegisterRendererAnimationBindings();
