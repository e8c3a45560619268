#include "engine/animation/components/MaterialCurveBinding.h"

#include <cstring>
#include <string_view>
#include "engine/materials/Material.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
// "[n]." with n plain decimal digits that fit an int; the rest after the ".".
bool ReadMaterialPrefix(std::string_view& rest, int32_t& index)
{
    index = 0;
    if (rest.empty() || rest.front() != '[')
        return true;
    const size_t close = rest.find(']');
    const size_t dot = rest.find('.');
    if (close == std::string_view::npos || dot == std::string_view::npos || dot != close + 1 || close < 2 || close > 10)
        return false;
    int64_t value = 0;
    for (size_t i = 1; i < close; ++i)
    {
        if (rest[i] < '0' || rest[i] > '9')
            return false;
        value = value * 10 + (rest[i] - '0');
    }
    if (value > INT32_MAX)
        return false;
    index = int32_t(value);
    rest.remove_prefix(dot + 1);
    return true;
}

int32_t PropertyID(std::string_view name)
{
    return GetShaderPropertyID(core::string(name.data(), name.size()).c_str());
}
} // namespace

bool ParseMaterialCurveAttribute(const core::string& attribute, MaterialCurveTarget& out)
{
    out = MaterialCurveTarget();
    std::string_view rest(attribute.c_str(), attribute.size());
    MaterialCurveTarget target;
    if (!ReadMaterialPrefix(rest, target.materialIndex) || rest.empty())
        return false;
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos)
    {
        target.kind = kBindMaterialFloat;
        target.propertyID = PropertyID(rest);
        out = target;
        return true;
    }
    if (dot + 1 >= rest.size())
        return false;
    const char suffix = rest[dot + 1];
    const bool lastIsX = rest.back() == 'x';
    switch (suffix)
    {
        case 'r':
            // ".r" only: ".rgb" names no single component.
            if (dot + 2 != rest.size())
                return false;
            [[fallthrough]];
        case 'x':
            target.component = 0;
            break;
        case 'g':
        case 'y':
            target.component = 1;
            break;
        case 'b':
        case 'z':
            target.component = 2;
            break;
        case 'a':
        case 'w':
            target.component = 3;
            break;
        case 's':
            target.component = lastIsX ? 0 : 1;
            break;
        case 'o':
            target.component = lastIsX ? 2 : 3;
            break;
        default:
            return false;
    }
    target.kind = suffix == 's' || suffix == 'o' ? kBindMaterialScaleOffset : kBindMaterialVector;
    target.propertyID = PropertyID(rest.substr(0, dot));
    out = target;
    return true;
}

int32_t BindMaterialCurve(Renderer& renderer, const core::string& attribute, BoundProperty& out)
{
    out = BoundProperty();
    MaterialCurveTarget target;
    if (!ParseMaterialCurveAttribute(attribute, target))
        return kUnbound;
    out.bindingType = target.kind;
    out.targetObject = &renderer;
    out.targetInstanceID = renderer.GetInstanceID();
    out.materialIndex = target.materialIndex;
    out.propertyID = target.propertyID;
    out.component = target.component;
    return out.bindingType;
}

bool SetMaterialCurveValue(const BoundProperty& bound, float value)
{
    if (bound.bindingType < kBindMaterialFloat || bound.bindingType > kBindMaterialScaleOffset || bound.customBinding != nullptr)
    {
        SetFloatValue(bound, value);
        return true;
    }
    Renderer* renderer = static_cast<Renderer*>(bound.targetObject);
    if (bound.materialIndex >= renderer->GetMaterialCount())
        return false;
    Material* material = renderer->GetInstantiatedMaterial(bound.materialIndex);
    if (material == nullptr)
        return false;
    if (bound.bindingType == kBindMaterialFloat)
        material->SetFloat(bound.propertyID, value);
    else if (bound.bindingType == kBindMaterialVector)
        material->SetColorComponent(bound.propertyID, bound.component, value);
    else
        material->SetTextureScaleAndOffsetComponent(bound.propertyID, bound.component, value);
    return true;
}
