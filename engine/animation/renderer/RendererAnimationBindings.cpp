#include "engine/animation/renderer/RendererAnimationBindings.h"
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/animation/AnimationModuleInterface.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/materials/Material.h"
#include "engine/objects/IEnlighten.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
constexpr char kMaterialSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPropertyPrefix[] = "material.";

bool StartsWith(const core::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// Leading whitespace, a sign, then digits up to the first non-digit; false without digits.
bool ParseLeadingInteger(const char* text, long long& value)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (!std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    long long magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        magnitude = magnitude < (1LL << 40) ? magnitude * 10 + (*text - '0') : magnitude;
    value = negative ? -magnitude : magnitude;
    return true;
}
}

bool ParseMaterialSlotPath(const core::string& path, bool isObjectReference, uint32_t& attribute)
{
    if (!isObjectReference || !StartsWith(path, kMaterialSlotPrefix))
        return false;
    const char* open = std::strchr(path.c_str(), '[');
    if (open == nullptr || std::strchr(open, ']') == nullptr)
        return false;
    long long index = 0;
    // Every negative index is refused: it would address a slot before the list.
    if (!ParseLeadingInteger(open + 1, index) || index < 0 || index > 0x7FFFFFFF)
        return false;
    attribute = uint32_t(index);
    return true;
}

bool ParseMaterialPropertyPath(const core::string& path, bool isObjectReference, uint32_t& attribute)
{
    if (isObjectReference || !StartsWith(path, kMaterialPropertyPrefix))
        return false;
    const char* property = path.c_str() + std::strlen(kMaterialPropertyPrefix);
    const char* dot = std::strchr(property, '.');
    uint32_t kind = kMaterialPropertyFloat;
    uint32_t component = 0;
    core::string name(kMemString);
    if (dot == nullptr)
        name = property;
    else
    {
        if (dot[1] == '\0' || dot[2] != '\0')
            return false;
        static const char kVector[] = "xyzw";
        static const char kColor[] = "rgba";
        if (const char* v = std::strchr(kVector, dot[1]))
        {
            kind = kMaterialPropertyVectorComponent;
            component = uint32_t(v - kVector);
        }
        else if (const char* c = std::strchr(kColor, dot[1]))
        {
            kind = kMaterialPropertyColorComponent;
            component = uint32_t(c - kColor);
        }
        else
            return false;
        name = core::string(property, size_t(dot - property));
    }
    GetShaderPropertyID(name.c_str());
    attribute = (GetShaderPropertyNameHash(name.c_str()) & kMaterialPropertyNameMask) | component << 28 | kind << 30;
    return true;
}

uint32_t BindMaterialPropertyAttribute(uint32_t attribute)
{
    const int32_t id = FindShaderPropertyIDByHash(attribute & kMaterialPropertyNameMask);
    return (attribute & ~kMaterialPropertyNameMask) | (uint32_t(id) & kMaterialPropertyNameMask);
}

int16_t SortingOrderFromCurveValue(float value)
{
    // Values outside the 16-bit range (and NaN) would make the conversion undefined.
    const float rounded = std::floor(value + 0.5f);
    if (!(rounded == rounded))
        return 0;
    return int16_t(rounded < -32768.0f ? -32768.0f : (rounded > 32767.0f ? 32767.0f : rounded));
}

bool ReceiveShadowsFromCurveValue(float value)
{
    return value < -0.001f || value > 0.001f;
}

namespace
{
const char kBlendShapeAttributePrefix[] = "blendShape.";
const char kBlendShapePathPrefix[] = "m_BlendShapeWeights.Array.data[";

const BlendShapeData* BlendShapesOf(Object& target)
{
    SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    return mesh != nullptr ? &mesh->GetBlendShapeData() : nullptr;
}
} // namespace

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return static_cast<SkinnedMeshRenderer*>(bound.targetObject)->GetBlendShapeWeight(bound.boundValue);
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    static_cast<SkinnedMeshRenderer*>(bound.targetObject)->SetBlendShapeWeight(bound.boundValue, value);
}

bool BlendshapePropertyBinding::GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const
{
    if (isObjectReference || !StartsWith(attribute, kBlendShapeAttributePrefix))
        return false;
    const size_t prefix = sizeof(kBlendShapeAttributePrefix) - 1;
    out.attribute = ComputeCrc32(attribute.data() + prefix, attribute.size() - prefix);
    return true;
}

const AnimationValueType* BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    const BlendShapeData* shapes = BlendShapesOf(target);
    if (shapes == nullptr)
        return nullptr;
    for (size_t i = 0; i < shapes->channels.size(); ++i)
    {
        if (shapes->channels[i].nameHash != binding.attribute)
            continue;
        bound.boundValue = int32_t(i);
        bound.targetObject = &target;
        return &kAnimationFloatValue;
    }
    return nullptr;
}

core::string BlendshapePropertyBinding::PropertyPathToAttribute(Object& target, const core::string& path)
{
    const BlendShapeData* shapes = BlendShapesOf(target);
    if (shapes == nullptr || !StartsWith(path, kBlendShapePathPrefix))
        return core::string();
    size_t index = 0;
    size_t at = sizeof(kBlendShapePathPrefix) - 1;
    if (at >= path.size() || path[at] < '0' || path[at] > '9')
        return core::string();
    for (; at < path.size() && path[at] >= '0' && path[at] <= '9' && index <= shapes->channels.size(); ++at)
        index = index * 10 + size_t(path[at] - '0');
    if (index >= shapes->channels.size())
        return core::string();
    return core::string(kBlendShapeAttributePrefix) + shapes->channels[index].name;
}

core::string BlendshapePropertyBinding::AttributeToPropertyPath(const BoundCurve& bound)
{
    return core::string(kBlendShapePathPrefix) + std::to_string(bound.boundValue).c_str() + "]";
}

void SpriteRendererAnimationBinding::SetObjectReferenceValue(const BoundCurve& bound, InstanceID value) const
{
    static_cast<SpriteRenderer*>(bound.targetObject)->SetSprite(value);
}

InstanceID SpriteRendererAnimationBinding::GetObjectReferenceValue(const BoundCurve& bound) const
{
    return static_cast<SpriteRenderer*>(bound.targetObject)->GetSprite();
}

bool SpriteRendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const
{
    if (!isObjectReference || attribute != "m_Sprite")
        return false;
    out.attribute = 0;
    return true;
}

const AnimationValueType* SpriteRendererAnimationBinding::BindValue(Object& target, const GenericBinding&, BoundCurve& bound) const
{
    static const AnimationValueType spriteValue{AnimationValueKind::kObjectReference, TypeOf<Sprite>()};
    bound.targetObject = &target;
    return &spriteValue;
}

void RendererAnimationBinding::SetObjectReferenceValue(const BoundCurve& bound, InstanceID value) const
{
    Renderer& renderer = static_cast<Renderer&>(*bound.targetObject);
    if (bound.boundValue < renderer.GetMaterialCount())
        renderer.SetMaterial(value, bound.boundValue);
}

InstanceID RendererAnimationBinding::GetObjectReferenceValue(const BoundCurve& bound) const
{
    const Renderer& renderer = static_cast<const Renderer&>(*bound.targetObject);
    return bound.boundValue < renderer.GetMaterialCount() ? renderer.GetMaterialID(bound.boundValue) : 0;
}

bool RendererAnimationBinding::GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const
{
    return ParseMaterialSlotPath(attribute, isObjectReference, out.attribute);
}

const AnimationValueType* RendererAnimationBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    static const AnimationValueType materialValue{AnimationValueKind::kObjectReference, TypeOf<Material>()};
    bound.boundValue = int32_t(binding.attribute);
    bound.targetObject = &target;
    return &materialValue;
}

namespace
{
// The component (or the float) of the property in the sheet; false when the sheet lacks it.
bool ReadMaterialProperty(const ShaderPropertySheet& sheet, int32_t name, uint32_t kind, uint32_t component, float& value)
{
    if (kind == kMaterialPropertyFloat)
    {
        const int index = sheet.FindProperty(name, kShaderPropFloat);
        if (index < 0)
            return false;
        value = sheet.GetFloat(index);
        return true;
    }
    const int index = sheet.FindVector(name);
    if (index < 0)
        return false;
    value = sheet.GetVector(index)[int(component)];
    return true;
}
} // namespace

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const uint32_t attribute = uint32_t(bound.boundValue);
    const uint32_t kind = MaterialPropertyKindOf(attribute);
    if (kind > kMaterialPropertyFloat)
        return 0.0f;
    const int32_t name = int32_t(attribute & kMaterialPropertyNameMask);
    const uint32_t component = MaterialPropertyComponent(attribute);
    const Renderer& renderer = static_cast<const Renderer&>(*bound.targetObject);
    float value = 0.0f;
    if (const ShaderPropertySheet* block = renderer.GetPropertyBlockSheet())
        if (ReadMaterialProperty(*block, name, kind, component, value))
            return value;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Material* material = ObjectCast<Material>(FindRegisteredObject(renderer.GetMaterialID(i)));
        const ShaderPropertySheet* sheet = material != nullptr ? material->GetProperties() : nullptr;
        if (sheet != nullptr && ReadMaterialProperty(*sheet, name, kind, component, value))
            return value;
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    static const int32_t s_EmissionColor = GetShaderPropertyID("_EmissionColor");
    const uint32_t attribute = uint32_t(bound.boundValue);
    const uint32_t kind = MaterialPropertyKindOf(attribute);
    if (kind > kMaterialPropertyFloat)
        return;
    const int32_t name = int32_t(attribute & kMaterialPropertyNameMask);
    const int component = int(MaterialPropertyComponent(attribute));
    Renderer& renderer = static_cast<Renderer&>(*bound.targetObject);
    ShaderPropertySheet& block = renderer.GetOrCreatePropertyBlockSheet();
    if (kind == kMaterialPropertyFloat)
        block.SetFloat(name, value);
    else
        block.SetVectorComponent(name, component, value, Vector4f(0, 0, 0, 0), kind == kMaterialPropertyColorComponent ? uint32_t(kShaderPropFlagColor) : 0u);
    block.ComputeHash();
    // The last colour component of the emission tells real-time GI of the new emission at once.
    if (component != 2 || name != (s_EmissionColor & int32_t(kMaterialPropertyNameMask)) || renderer.GetRendererData().rendererData.lightmapIndexDynamic > 0xFFFD)
        return;
    IEnlighten* gi = GetEnlightenInterface();
    const int index = block.FindVector(name);
    if (gi == nullptr || index < 0)
        return;
    const Vector4f colour = block.GetVector(index);
    gi->SetEmissive(renderer.GetInstanceID(), ColorRGBAf(colour.x, colour.y, colour.z, colour.w));
}

bool RendererMaterialAnimationBinding::GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const
{
    return ParseMaterialPropertyPath(attribute, isObjectReference, out.attribute);
}

const AnimationValueType* RendererMaterialAnimationBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    bound.boundValue = int32_t(BindMaterialPropertyAttribute(binding.attribute));
    bound.targetObject = &target;
    return &kAnimationFloatValue;
}

void RegisterRendererProperties(RendererPropertyBinding& binding)
{
    binding.Register(
        "m_ReceiveShadows", [](Object& target) { return static_cast<Renderer&>(target).GetReceiveShadows() ? 1.0f : 0.0f; },
        [](Object& target, float value) { static_cast<Renderer&>(target).SetReceiveShadows(ReceiveShadowsFromCurveValue(value)); }, kAnimationBoolValue,
        false);
    binding.Register(
        "m_SortingOrder", [](Object& target) { return float(static_cast<Renderer&>(target).GetSortingOrder()); },
        [](Object& target, float value) { static_cast<Renderer&>(target).SetSortingOrder(SortingOrderFromCurveValue(value)); }, kAnimationIntValue, true);
}

void RegisterCameraProperties(CameraPropertyBinding& binding)
{
    binding.Register(
        "field of view", [](Object& target) { return static_cast<Camera&>(target).GetFieldOfView(); },
        [](Object& target, float value) { static_cast<Camera&>(target).SetFieldOfViewUnlessPhysical(value); }, kAnimationFloatValue, false);
    binding.Register(
        "m_FocalLength", [](Object& target) { return static_cast<Camera&>(target).GetFocalLength(); },
        [](Object& target, float value) { static_cast<Camera&>(target).SetFocalLength(value); }, kAnimationFloatValue, false);
}

void RegisterTrailWidthProperty(TrailWidthBinding& binding)
{
    binding.Register(
        "m_Parameters.widthMultiplier", [](Object& target) { return static_cast<TrailRenderer&>(target).GetWidthMultiplier(); },
        [](Object& target, float value) { static_cast<TrailRenderer&>(target).SetWidthMultiplier(value); }, kAnimationFloatValue, false);
}

namespace
{
TrailWidthBinding* s_TrailWidthBinding = nullptr;

RuntimeInitializeAndCleanup s_TrailWidthBindingCleanUp(nullptr, [](void*) { UnregisterTrailRendererWidthBinding(); });
} // namespace

void RegisterTrailRendererWidthBinding()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_TrailWidthBinding == nullptr)
    {
        s_TrailWidthBinding = REDER_NEW(TrailWidthBinding, kMemAnimation)();
        RegisterTrailWidthProperty(*s_TrailWidthBinding);
    }
    animation->RegisterBinding(TypeOf<TrailRenderer>(), kTrailWidthBindingCode, s_TrailWidthBinding);
}

void UnregisterTrailRendererWidthBinding()
{
    REDER_DELETE(s_TrailWidthBinding, kMemAnimation);
    s_TrailWidthBinding = nullptr;
}

void RegisterLineWidthProperty(LineWidthBinding& binding)
{
    binding.Register(
        "m_Parameters.widthMultiplier", [](Object& target) { return static_cast<LineRenderer&>(target).GetWidthMultiplier(); },
        [](Object& target, float value) { static_cast<LineRenderer&>(target).SetWidthMultiplier(value); }, kAnimationFloatValue, false);
}

namespace
{
LineWidthBinding* s_LineWidthBinding = nullptr;

RuntimeInitializeAndCleanup s_LineWidthBindingCleanUp(nullptr, [](void*) { LineRenderer::CleanupAnimationBindings(); });
} // namespace

void LineRenderer::InitializeAnimationBindings()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_LineWidthBinding == nullptr)
    {
        s_LineWidthBinding = REDER_NEW(LineWidthBinding, kMemAnimation)();
        RegisterLineWidthProperty(*s_LineWidthBinding);
    }
    animation->RegisterBinding(TypeOf<LineRenderer>(), kLineWidthBindingCode, s_LineWidthBinding);
}

void LineRenderer::CleanupAnimationBindings()
{
    REDER_DELETE(s_LineWidthBinding, kMemAnimation);
    s_LineWidthBinding = nullptr;
}

namespace
{
BlendshapePropertyBinding* s_BlendshapeBinding = nullptr;
SpriteRendererAnimationBinding* s_SpriteRendererBinding = nullptr;

RuntimeInitializeAndCleanup s_RendererObjectBindingsCleanUp(nullptr, [](void*) {
    CleanupBlendshapeAnimationBinding();
    CleanupSpriteRendererAnimationBinding();
});
} // namespace

void InitializeBlendshapeAnimationBinding()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_BlendshapeBinding == nullptr)
        s_BlendshapeBinding = REDER_NEW(BlendshapePropertyBinding, kMemAnimation)();
    animation->RegisterBinding(TypeOf<SkinnedMeshRenderer>(), kBlendShapeBindingCode, s_BlendshapeBinding);
}

void CleanupBlendshapeAnimationBinding()
{
    REDER_DELETE(s_BlendshapeBinding, kMemAnimation);
    s_BlendshapeBinding = nullptr;
}

void InitializeSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_SpriteRendererBinding == nullptr)
        s_SpriteRendererBinding = REDER_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
    animation->RegisterBinding(TypeOf<SpriteRenderer>(), kSpriteRendererBindingCode, s_SpriteRendererBinding);
}

void CleanupSpriteRendererAnimationBinding()
{
    REDER_DELETE(s_SpriteRendererBinding, kMemAnimation);
    s_SpriteRendererBinding = nullptr;
}

void RegisterRendererAnimationBindings()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    static const RendererAnimationBinding materialSlots;
    static const RendererMaterialAnimationBinding materialProperties;
    static const RendererPropertyBinding rendererProperties = [] {
        RendererPropertyBinding binding;
        RegisterRendererProperties(binding);
        return binding;
    }();
    animation->RegisterBinding(TypeOf<Renderer>(), kRendererMaterialSlotBindingCode, &materialSlots);
    animation->RegisterBinding(TypeOf<Renderer>(), kRendererMaterialPropertyBindingCode, &materialProperties);
    animation->RegisterBinding(TypeOf<Renderer>(), kRendererPropertyBindingCode, &rendererProperties);
    InitializeBlendshapeAnimationBinding();
    InitializeSpriteRendererAnimationBinding();
    RegisterTrailRendererWidthBinding();
    LineRenderer::InitializeAnimationBindings();
    RegisterCameraAnimationBinding();
}

namespace
{
CameraPropertyBinding* s_CameraBinding = nullptr;

RuntimeInitializeAndCleanup s_CameraBindingCleanUp(nullptr, [](void*) { UnregisterCameraAnimationBinding(); });
} // namespace

void RegisterCameraAnimationBinding()
{
    IAnimation* animation = GetAnimationModuleInterface();
    if (animation == nullptr)
        return;
    if (s_CameraBinding == nullptr)
    {
        s_CameraBinding = REDER_NEW(CameraPropertyBinding, kMemAnimation)();
        RegisterCameraProperties(*s_CameraBinding);
    }
    animation->RegisterBinding(TypeOf<Camera>(), kCameraPropertyBindingCode, s_CameraBinding);
}

void UnregisterCameraAnimationBinding()
{
    REDER_DELETE(s_CameraBinding, kMemAnimation);
    s_CameraBinding = nullptr;
}
