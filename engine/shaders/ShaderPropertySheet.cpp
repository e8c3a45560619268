#include "engine/shaders/ShaderPropertySheet.h"
#include <algorithm>
#include <xxhash.h>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/shaders/ShaderHash.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
const char* const kSheetCompanionSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};

bool IsSheetLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

const char* SheetPropertyNameText(int32_t name)
{
    ShaderPropertyName handle;
    handle.index = name;
    return handle.GetName();
}

int32_t* SheetCompanionIndexField(ShaderTextureEntry& entry, int which)
{
    return which == 0 ? &entry.scaleOffsetIndex : which == 1 ? &entry.texelSizeIndex : &entry.hdrIndex;
}

int32_t SheetCompanionNameField(const ShaderTexturePropertyName& name, int which)
{
    return which == 0 ? name.scaleOffsetName : which == 1 ? name.texelSizeName : name.hdrName;
}

// Snaps a pair whose two components are both within 1e-6 of the target.
void SnapSheetPair(float& a, float& b, float target)
{
    if (std::fabs(a - target) <= 1e-6f && std::fabs(b - target) <= 1e-6f)
        a = b = target;
}
} // namespace

int ShaderPropertyElementBytes(int kind)
{
    static const int kBytes[kShaderPropKindCount] = {4, 16, 64, 36, 4};
    return kind >= 0 && kind < kShaderPropKindCount ? kBytes[kind] : 0;
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : m_Label(label), m_Names(label), m_Descriptors(label), m_Values(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& source)
    : m_Label(label), m_Names(label), m_Descriptors(label), m_Values(label)
{
    CopyFrom(source);
}

void ShaderPropertySheet::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_release) == 1)
    {
        std::atomic_thread_fence(std::memory_order_acquire);
        const MemLabelId label = m_Label;
        REDER_DELETE(this, label);
    }
}

ShaderPropertySheet* ShaderPropertySheet::MakeUnique(ShaderPropertySheet* sheet, MemLabelId label)
{
    if (sheet == nullptr)
        return REDER_NEW(ShaderPropertySheet, label)(label);
    if (sheet->GetRefCount() == 1)
        return sheet;
    ShaderPropertySheet* copy = REDER_NEW(ShaderPropertySheet, label)(label, *sheet);
    sheet->Release();
    return copy;
}

void ShaderPropertySheet::CopyFrom(const ShaderPropertySheet& source)
{
    if (this == &source)
        return;
    std::memcpy(m_KindBegin, source.m_KindBegin, sizeof(m_KindBegin));
    m_Names.assign(source.m_Names.begin(), source.m_Names.end());
    m_Descriptors.assign(source.m_Descriptors.begin(), source.m_Descriptors.end());
    m_Values.assign(source.m_Values.begin(), source.m_Values.end());
    m_ValuesHash = source.m_ValuesHash;
    m_LayoutHash = source.m_LayoutHash;
}

void ShaderPropertySheet::Clear(bool keepStorage)
{
    std::memset(m_KindBegin, 0, sizeof(m_KindBegin));
    m_ValuesHash = m_LayoutHash = 0;
    if (keepStorage && m_Values.owns_data() && m_Names.owns_data() && m_Descriptors.owns_data())
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_and_free();
        m_Descriptors.clear_and_free();
        m_Values.clear_and_free();
    }
}

void ShaderPropertySheet::ReserveProperties(size_t count)
{
    m_Names.reserve(count);
    m_Descriptors.reserve(count);
}

void ShaderPropertySheet::ReserveValueBytes(size_t bytes)
{
    m_Values.reserve(bytes);
}

int ShaderPropertySheet::FindProperty(int32_t name, int kind) const
{
    if (kind < 0 || kind >= kShaderPropKindCount)
        return -1;
    for (int i = m_KindBegin[kind]; i < m_KindBegin[kind + 1]; ++i)
    {
        if (m_Names[size_t(i)] == name)
            return i;
    }
    return -1;
}

int ShaderPropertySheet::FindOffset(int32_t name, int kind) const
{
    const int index = FindProperty(name, kind);
    return index < 0 ? -1 : int(ShaderDescOffset(m_Descriptors[size_t(index)]));
}

bool ShaderPropertySheet::HasProperty(int32_t name) const
{
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        if (m_Names[size_t(i)] == name)
            return true;
    }
    return false;
}

float ShaderPropertySheet::GetFloat(int index) const
{
    float value;
    std::memcpy(&value, GetValueAddress(index), sizeof(value));
    if ((GetDescriptor(index) & kShaderDescColorFlag) != 0 && IsSheetLinearColorSpace())
        value = LinearToGammaSpace(value);
    return value;
}

Vector4f ShaderPropertySheet::GetVector(int index) const
{
    Vector4f value;
    std::memcpy(&value, GetValueAddress(index), sizeof(value));
    if ((GetDescriptor(index) & kShaderDescColorFlag) != 0 && IsSheetLinearColorSpace())
    {
        value.x = LinearToGammaSpace(value.x);
        value.y = LinearToGammaSpace(value.y);
        value.z = LinearToGammaSpace(value.z);
    }
    return value;
}

const ShaderTextureEntry& ShaderPropertySheet::GetTextureEntryAtOffset(int offset) const
{
    return *reinterpret_cast<const ShaderTextureEntry*>(m_Values.data() + offset);
}

int ShaderPropertySheet::AddProperty(int32_t name, int kind, uint32_t count)
{
    const int elementBytes = ShaderPropertyElementBytes(kind);
    if (elementBytes == 0)
        return -1;
    const size_t oldSize = m_Values.size();
    if (count > kShaderMaxArraySize || oldSize > kShaderDescOffsetMask)
    {
        ErrorString(FormatString("Property (%s) cannot be added: the property sheet's value storage is full or the array is larger than %u elements.",
                                 SheetPropertyNameText(name), kShaderMaxArraySize).c_str());
        return -1;
    }
    const int insertAt = m_KindBegin[kind + 1];
    const uint32_t descriptor = uint32_t(oldSize) | (count << kShaderDescCountShift);
    for (int k = kind + 1; k <= kShaderPropKindCount; ++k)
        ++m_KindBegin[k];
    m_Names.insert(m_Names.data() + insertAt, name);
    m_Descriptors.insert(m_Descriptors.data() + insertAt, descriptor);
    m_Values.resize_uninitialized(oldSize + size_t(elementBytes) * count);
    return insertAt;
}

int ShaderPropertySheet::FindOrAdd(int32_t name, int kind, uint32_t count, uint32_t flags)
{
    int index = (flags & kShaderPropFlagAddNew) != 0 ? -1 : FindProperty(name, kind);
    if (index < 0)
        index = AddProperty(name, kind, count);
    if (index >= 0 && (flags & kShaderPropFlagColor) != 0)
        m_Descriptors[size_t(index)] |= kShaderDescColorFlag;
    return index;
}

void ShaderPropertySheet::SetFloat(int32_t name, float value, uint32_t flags)
{
    const int index = FindOrAdd(name, kShaderPropFloat, 1, flags);
    if (index < 0)
        return;
    if ((m_Descriptors[size_t(index)] & kShaderDescColorFlag) != 0 && IsSheetLinearColorSpace())
        value = GammaToLinearSpace(value);
    std::memcpy(ValueAt(index), &value, sizeof(value));
}

void ShaderPropertySheet::SetVector(int32_t name, const Vector4f& value, uint32_t flags)
{
    const int index = FindOrAdd(name, kShaderPropVector, 1, flags);
    if (index < 0)
        return;
    Vector4f stored = value;
    if ((m_Descriptors[size_t(index)] & kShaderDescColorFlag) != 0 && IsSheetLinearColorSpace())
    {
        stored.x = GammaToLinearSpace(stored.x);
        stored.y = GammaToLinearSpace(stored.y);
        stored.z = GammaToLinearSpace(stored.z);
    }
    std::memcpy(ValueAt(index), &stored, sizeof(stored));
}

void ShaderPropertySheet::SetVectorComponent(int32_t name, int component, float value, const Vector4f& defaultValue, uint32_t flags)
{
    if (component < 0 || component > 3)
        return;
    const bool linear = IsSheetLinearColorSpace();
    Vector4f start;
    int index = (flags & kShaderPropFlagAddNew) != 0 ? -1 : FindProperty(name, kShaderPropVector);
    if (index >= 0)
        std::memcpy(&start, ValueAt(index), sizeof(start));
    else
    {
        start = defaultValue;
        if (component != 3 && (flags & kShaderPropFlagColor) != 0 && linear)
        {
            start.x = GammaToLinearSpace(start.x);
            start.y = GammaToLinearSpace(start.y);
            start.z = GammaToLinearSpace(start.z);
        }
        index = AddProperty(name, kShaderPropVector, 1);
        if (index < 0)
            return;
    }
    if ((flags & kShaderPropFlagColor) != 0)
        m_Descriptors[size_t(index)] |= kShaderDescColorFlag;
    if (component != 3 && (m_Descriptors[size_t(index)] & kShaderDescColorFlag) != 0 && linear)
        value = GammaToLinearSpace(value);
    (&start.x)[component] = value;
    std::memcpy(ValueAt(index), &start, sizeof(start));
}

void ShaderPropertySheet::SetMatrix(int32_t name, const Matrix4x4f& value, uint32_t flags)
{
    const int index = FindOrAdd(name, kShaderPropMatrix, 1, flags & ~uint32_t(kShaderPropFlagColor));
    if (index >= 0)
        std::memcpy(ValueAt(index), &value, 64);
}

void ShaderPropertySheet::SetBuffer(int32_t name, int32_t bufferID, uint32_t flags)
{
    const int index = FindOrAdd(name, kShaderPropBuffer, 1, flags & ~uint32_t(kShaderPropFlagColor));
    if (index >= 0)
        std::memcpy(ValueAt(index), &bufferID, sizeof(bufferID));
}

int ShaderPropertySheet::SetArray(int32_t name, int kind, const void* data, uint64_t count)
{
    if (count == 0 || kind < kShaderPropFloat || kind > kShaderPropMatrix)
        return -1;
    if (count > kShaderMaxArraySize)
    {
        WarningString(FormatString("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", SheetPropertyNameText(name),
                                   int(count > 0x7FFFFFFF ? 0x7FFFFFFF : count), int(kShaderMaxArraySize)).c_str());
        count = kShaderMaxArraySize;
    }
    const int index = FindOrAdd(name, kind, uint32_t(count), 0);
    if (index < 0)
        return -1;
    const int stored = GetElementCount(index);
    if (uint64_t(stored) < count)
    {
        WarningString(FormatString("Property (%s) exceeds previous array size (%d vs %d). Cap to previous size.", SheetPropertyNameText(name),
                                   int(count), stored).c_str());
        count = uint64_t(stored);
    }
    const size_t bytes = size_t(count) * size_t(ShaderPropertyElementBytes(kind));
    if (data != nullptr)
        std::memcpy(ValueAt(index), data, bytes);
    else
        std::memset(ValueAt(index), 0, bytes);
    return index;
}

int ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& source, int sourceIndex)
{
    Vector4f value;
    std::memcpy(&value, source.GetValueAddress(sourceIndex), sizeof(value));
    const int index = FindOrAdd(source.GetName(sourceIndex), kShaderPropVector, 1, 0);
    if (index < 0)
        return -1;
    std::memcpy(ValueAt(index), &value, sizeof(value));
    m_Descriptors[size_t(index)] |= source.GetDescriptor(sourceIndex) & (kShaderDescColorFlag | kShaderDescCompanionFlag);
    return index;
}

// Textures

void ShaderPropertySheet::AssignTexture(ShaderTextureEntry& entry, int32_t name, int32_t textureID, int32_t dimension)
{
    entry.textureID = textureID;
    entry.textureDimension = dimension;
    if ((textureID != 0 || dimension != 0) && entry.propertyDimension != kTexDimAny && dimension != entry.propertyDimension)
    {
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match", GetTextureDimensionName(dimension),
                                 GetTextureDimensionName(entry.propertyDimension), SheetPropertyNameText(name)).c_str());
    }
}

void ShaderPropertySheet::WriteTextureCompanion(int entryOffset, const ShaderTexturePropertyName& name, int which, const Vector4f& value)
{
    int32_t relative = *SheetCompanionIndexField(*TextureEntryAt(entryOffset), which);
    // An index restored from elsewhere that names no vector here is resolved again by name.
    if (relative < 0 || relative >= m_KindBegin[kShaderPropVector + 1] - m_KindBegin[kShaderPropVector])
    {
        int32_t companionName = SheetCompanionNameField(name, which);
        if (companionName == -1)
        {
            core::string text(SheetPropertyNameText(name.name));
            text += kSheetCompanionSuffixes[which];
            companionName = GetShaderPropertyID(text.c_str());
        }
        const int index = FindOrAdd(companionName, kShaderPropVector, 1, 0);
        if (index < 0)
            return;
        m_Descriptors[size_t(index)] |= kShaderDescCompanionFlag;
        relative = index - m_KindBegin[kShaderPropVector];
        // Adding a vector moved no value bytes, so the entry offset still holds.
        *SheetCompanionIndexField(*TextureEntryAt(entryOffset), which) = relative;
    }
    std::memcpy(ValueAt(m_KindBegin[kShaderPropVector] + relative), &value, sizeof(value));
}

Vector4f ShaderPropertySheet::GetTextureCompanion(int entryOffset, int which) const
{
    const ShaderTextureEntry& entry = GetTextureEntryAtOffset(entryOffset);
    const int32_t relative = which == 0 ? entry.scaleOffsetIndex : which == 1 ? entry.texelSizeIndex : entry.hdrIndex;
    Vector4f value(0.0f, 0.0f, 0.0f, 0.0f);
    if (relative >= 0 && relative < m_KindBegin[kShaderPropVector + 1] - m_KindBegin[kShaderPropVector])
        std::memcpy(&value, GetValueAddress(m_KindBegin[kShaderPropVector] + relative), sizeof(value));
    return value;
}

void ShaderPropertySheet::SetTexture(int32_t name, int32_t textureID, int32_t dimension, int32_t bindingVariant)
{
    int index = FindTexture(name);
    if (index < 0)
    {
        index = AddProperty(name, kShaderPropTexture, 1);
        if (index < 0)
            return;
        *reinterpret_cast<ShaderTextureEntry*>(ValueAt(index)) = ShaderTextureEntry();
    }
    ShaderTextureEntry& entry = *reinterpret_cast<ShaderTextureEntry*>(ValueAt(index));
    AssignTexture(entry, name, textureID, dimension);
    entry.bindingVariant = bindingVariant;
    entry.multisampled = 0;
}

int ShaderPropertySheet::AddTextureProperty(const ShaderTexturePropertyName& name, const ShaderTexturePropertyDesc* desc)
{
    const int index = AddProperty(name.name, kShaderPropTexture, 1);
    if (index < 0)
        return -1;
    const int offset = int(ShaderDescOffset(m_Descriptors[size_t(index)]));
    ShaderTextureEntry entry;
    if (desc != nullptr)
    {
        entry.propertyDimension = desc->m_TexDim;
        if (desc->m_DefaultName != nullptr)
            entry.defaultTextureName = GetShaderPropertyID(desc->m_DefaultName);
    }
    *TextureEntryAt(offset) = entry;
    WriteTextureCompanion(offset, name, 0, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    WriteTextureCompanion(offset, name, 1, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    WriteTextureCompanion(offset, name, 2, GetTextureDecodeValues(0, 0));
    return offset;
}

int ShaderPropertySheet::FindOrAddTexture(const ShaderTexturePropertyName& name)
{
    const int offset = FindTextureOffset(name.name);
    return offset >= 0 ? offset : AddTextureProperty(name);
}

void ShaderPropertySheet::ClearTextureAssignment(int offset, const ShaderTexturePropertyName& name)
{
    ShaderTextureEntry& entry = *TextureEntryAt(offset);
    entry.textureID = 0;
    entry.textureDimension = 0;
    entry.bindingVariant = 0;
    entry.multisampled = 0;
    WriteTextureCompanion(offset, name, 1, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    WriteTextureCompanion(offset, name, 2, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

void ShaderPropertySheet::AssignTextureObject(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture, bool unscaled)
{
    const int offset = FindOrAddTexture(name);
    if (offset < 0)
        return;
    if (texture == nullptr || texture->CannotBeSampled())
    {
        ClearTextureAssignment(offset, name);
        return;
    }
    ShaderTextureEntry& entry = *TextureEntryAt(offset);
    AssignTexture(entry, name.name, int32_t(unscaled ? texture->GetPaddedTextureID() : texture->GetTextureID()), texture->GetDimension());
    entry.bindingVariant = texture->GetVRUsage();
    entry.multisampled = texture->IsBindMS() == 1 ? 1 : 0;
    const float width = float(unscaled ? texture->GetDataWidth() : texture->GetDeviceWidth());
    const float height = float(unscaled ? texture->GetDataHeight() : texture->GetDeviceHeight());
    WriteTextureCompanion(offset, name, 1, Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), width, height));
    const int32_t colorSpace = IsSheetLinearColorSpace() ? texture->GetColorSpaceValue() : 0;
    WriteTextureCompanion(offset, name, 2, GetTextureDecodeValues(texture->GetUsageMode(), colorSpace));
}

void ShaderPropertySheet::SetTextureFromObject(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture)
{
    AssignTextureObject(name, texture, false);
}

void ShaderPropertySheet::SetTextureFromObjectUnscaled(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture)
{
    AssignTextureObject(name, texture, true);
}

void ShaderPropertySheet::SetTextureWithScaleOffset(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture, const Vector2f& scale,
                                                    const Vector2f& offset)
{
    AssignTextureObject(name, texture, false);
    SetTextureScaleOffset(name, scale, offset);
}

void ShaderPropertySheet::SetTextureUnscaledWithScaleOffset(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture,
                                                            const Vector2f& scale, const Vector2f& offset)
{
    AssignTextureObject(name, texture, true);
    SetTextureScaleOffset(name, scale, offset);
}

void ShaderPropertySheet::SetTextureScaleOffset(const ShaderTexturePropertyName& name, const Vector2f& scale, const Vector2f& offset)
{
    const int entryOffset = FindOrAddTexture(name);
    if (entryOffset < 0)
        return;
    Vector4f value(scale.x, scale.y, offset.x, offset.y);
    SnapSheetPair(value.x, value.y, 1.0f);
    SnapSheetPair(value.z, value.w, 0.0f);
    WriteTextureCompanion(entryOffset, name, 0, value);
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(const ShaderTexturePropertyName& name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    const int entryOffset = FindOrAddTexture(name);
    if (entryOffset < 0)
        return;
    Vector4f current(1.0f, 1.0f, 0.0f, 0.0f);
    if (GetTextureEntryAtOffset(entryOffset).scaleOffsetIndex >= 0)
        current = GetTextureCompanion(entryOffset, 0);
    (&current.x)[component] = value;
    SetTextureScaleOffset(name, Vector2f(current.x, current.y), Vector2f(current.z, current.w));
}

void ShaderPropertySheet::SetTextureFromBinding(const ShaderTexturePropertyName& name, const TextureBindingInfo* binding)
{
    const int offset = FindOrAddTexture(name);
    if (offset < 0)
        return;
    if (binding == nullptr || binding->textureID == 0)
    {
        ClearTextureAssignment(offset, name);
        return;
    }
    ShaderTextureEntry& entry = *TextureEntryAt(offset);
    AssignTexture(entry, name.name, binding->textureID, binding->dimension);
    entry.bindingVariant = binding->bindingVariant;
    entry.multisampled = binding->multisampled == 1 ? 1 : 0;
    WriteTextureCompanion(offset, name, 1, binding->texelSize);
    WriteTextureCompanion(offset, name, 2, binding->decodeValues);
}

void ShaderPropertySheet::SetTextureByIDWithSize(const ShaderTexturePropertyName& name, int32_t textureID, int32_t width, int32_t height,
                                                 float texelWidth, float texelHeight)
{
    const int offset = FindOrAddTexture(name);
    if (offset < 0)
        return;
    if (textureID == 0)
    {
        ClearTextureAssignment(offset, name);
        return;
    }
    ShaderTextureEntry& entry = *TextureEntryAt(offset);
    AssignTexture(entry, name.name, textureID, kTexDim2D);
    entry.bindingVariant = 0;
    entry.multisampled = 0;
    WriteTextureCompanion(offset, name, 1, Vector4f(texelWidth, texelHeight, float(width), float(height)));
    WriteTextureCompanion(offset, name, 2, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
}

void ShaderPropertySheet::SetTextureEntry(int32_t name, const ShaderTextureEntry& entry)
{
    ShaderTexturePropertyName textureName;
    textureName.name = name;
    const int offset = FindOrAddTexture(textureName);
    if (offset >= 0)
        *TextureEntryAt(offset) = entry;
}

void ShaderPropertySheet::ClearTextureID(int32_t textureID)
{
    for (int i = m_KindBegin[kShaderPropTexture]; i < m_KindBegin[kShaderPropTexture + 1]; ++i)
    {
        ShaderTextureEntry& entry = *reinterpret_cast<ShaderTextureEntry*>(ValueAt(i));
        if (entry.textureID == textureID)
            entry.textureID = 0;
    }
}

void ShaderPropertySheet::CopyTextureFrom(const ShaderTexturePropertyName& name, const ShaderPropertySheet& source)
{
    const int sourceOffset = source.FindTextureOffset(name.name);
    if (sourceOffset < 0)
        return;
    const ShaderTextureEntry sourceEntry = source.GetTextureEntryAtOffset(sourceOffset);
    const int offset = FindOrAddTexture(name);
    if (offset < 0)
        return;
    ShaderTextureEntry& entry = *TextureEntryAt(offset);
    entry = sourceEntry;
    entry.scaleOffsetIndex = entry.texelSizeIndex = entry.hdrIndex = -1;
    const int sourceVectors = source.GetKindBegin()[kShaderPropVector + 1] - source.GetKindBegin()[kShaderPropVector];
    for (int32_t relative : {sourceEntry.scaleOffsetIndex, sourceEntry.texelSizeIndex, sourceEntry.hdrIndex})
    {
        if (relative >= 0 && relative < sourceVectors)
            CopyVectorFrom(source, source.GetKindBegin()[kShaderPropVector] + relative);
    }
}

// Hashing and the flattened form

uint32_t ShaderPropertySheet::ComputeHash()
{
    if (GetPropertyCount() == 0)
    {
        m_ValuesHash = m_LayoutHash = 0;
        return 0;
    }
    const uint32_t namesHash = XXH32(m_Names.data(), m_Names.size() * sizeof(int32_t), kShaderHashSeed);
    m_LayoutHash = XXH32(m_Descriptors.data(), m_Descriptors.size() * sizeof(uint32_t), namesHash);
    m_ValuesHash = XXH32(m_Values.data(), m_Values.size(), m_LayoutHash);
    return m_ValuesHash;
}

void ShaderPropertySheet::WriteFlattened(void* destination) const
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t count = size_t(GetPropertyCount());
    std::memcpy(out, m_KindBegin, sizeof(m_KindBegin));
    out += sizeof(m_KindBegin);
    if (count != 0)
    {
        std::memcpy(out, m_Names.data(), count * 4);
        std::memcpy(out + count * 4, m_Descriptors.data(), count * 4);
    }
    out += count * 8;
    if (!m_Values.empty())
        std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_ValuesHash, 4);
    std::memcpy(out + 4, &m_LayoutHash, 4);
}

bool ShaderPropertySheet::ReadFlattened(const void* buffer, size_t length)
{
    Clear(false);
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    int32_t kindBegin[kShaderPropKindCount + 1];
    bool valid = length >= 32;
    if (valid)
    {
        std::memcpy(kindBegin, in, sizeof(kindBegin));
        valid = kindBegin[0] == 0;
        for (int k = 0; valid && k < kShaderPropKindCount; ++k)
            valid = kindBegin[k + 1] >= kindBegin[k];
        valid = valid && (length - 32) / 8 >= size_t(kindBegin[kShaderPropKindCount]);
    }
    const size_t count = valid ? size_t(kindBegin[kShaderPropKindCount]) : 0;
    const size_t valueBytes = valid ? length - 32 - count * 8 : 0;
    const uint32_t* descriptors = reinterpret_cast<const uint32_t*>(in + 24 + count * 4);
    for (size_t i = 0; valid && i < count; ++i)
    {
        int kind = 0;
        while (int(i) >= kindBegin[kind + 1])
            ++kind;
        uint32_t descriptor;
        std::memcpy(&descriptor, descriptors + i, 4);
        // Every value lies on a 4-byte boundary, as the sheet lays them out, and holds at least its
        // first element: lookups read that one in place whatever the count says.
        const uint64_t elements = uint64_t(std::max(ShaderDescCount(descriptor), 1));
        valid = ShaderDescOffset(descriptor) % 4 == 0 &&
                uint64_t(ShaderDescOffset(descriptor)) + elements * uint64_t(ShaderPropertyElementBytes(kind)) <= valueBytes;
    }
    if (!valid)
    {
        ErrorString("Flattened property sheet is malformed; the sheet is left empty.");
        return false;
    }
    std::memcpy(m_KindBegin, kindBegin, sizeof(kindBegin));
    uint8_t* block = const_cast<uint8_t*>(in);
    m_Names.assign_external(reinterpret_cast<int32_t*>(block + 24), count, count);
    m_Descriptors.assign_external(reinterpret_cast<uint32_t*>(block + 24 + count * 4), count, count);
    m_Values.assign_external(block + 24 + count * 8, valueBytes, valueBytes);
    std::memcpy(&m_ValuesHash, in + length - 8, 4);
    std::memcpy(&m_LayoutHash, in + length - 4, 4);
    return true;
}

// DynamicPropertySheet

int DynamicPropertySheet::FindPending(int32_t name, int kind) const
{
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        if (m_Pending[i].name == name && m_Pending[i].kind == kind)
            return int(i);
    }
    return -1;
}

uint8_t* DynamicPropertySheet::AddDynamic(int32_t name, int kind, uint32_t flags)
{
    if (kind < kShaderPropFloat || kind > kShaderPropMatrix)
        return nullptr;
    if ((flags & kShaderPropFlagAddNew) == 0)
    {
        const int index = FindProperty(name, kind);
        if (index >= 0)
            return ValueAt(index);
        const int pending = FindPending(name, kind);
        if (pending >= 0)
            return m_Values.data() + ShaderDescOffset(m_Pending[size_t(pending)].descriptor);
    }
    const size_t oldSize = m_Values.size();
    if (oldSize > kShaderDescOffsetMask)
    {
        ErrorString(FormatString("Property (%s) cannot be added: the property sheet's value storage is full.", SheetPropertyNameText(name)).c_str());
        return nullptr;
    }
    uint32_t descriptor = uint32_t(oldSize) | (1u << kShaderDescCountShift);
    if ((flags & kShaderPropFlagColor) != 0)
        descriptor |= kShaderDescColorFlag;
    m_Pending.push_back({kind, name, descriptor});
    m_Values.resize_uninitialized(oldSize + size_t(ShaderPropertyElementBytes(kind)));
    return m_Values.data() + oldSize;
}

void DynamicPropertySheet::FlushPending()
{
    if (m_Pending.empty())
        return;
    int pendingCounts[3] = {};
    for (const PendingProperty& pending : m_Pending)
        ++pendingCounts[pending.kind];
    const int oldCount = GetPropertyCount();
    const int added = int(m_Pending.size());
    m_Names.resize_uninitialized(size_t(oldCount + added));
    m_Descriptors.resize_uninitialized(size_t(oldCount + added));
    // Shift of each kind's block: the pending counts of the kinds before it.
    int shift[kShaderPropKindCount];
    for (int k = 0; k < kShaderPropKindCount; ++k)
    {
        shift[k] = 0;
        for (int j = 0; j < k && j < 3; ++j)
            shift[k] += pendingCounts[j];
    }
    for (int k = kShaderPropKindCount - 1; k >= 0; --k)
    {
        if (shift[k] == 0 || m_KindBegin[k + 1] == m_KindBegin[k])
            continue;
        for (int i = m_KindBegin[k + 1] - 1; i >= m_KindBegin[k]; --i)
            m_Names[size_t(i + shift[k])] = m_Names[size_t(i)];
        for (int i = m_KindBegin[k + 1] - 1; i >= m_KindBegin[k]; --i)
            m_Descriptors[size_t(i + shift[k])] = m_Descriptors[size_t(i)];
    }
    int next[3];
    for (int k = 0; k < 3; ++k)
        next[k] = m_KindBegin[k + 1] + shift[k];
    for (int k = 0; k < kShaderPropKindCount; ++k)
    {
        int grow = 0;
        for (int j = 0; j <= k && j < 3; ++j)
            grow += pendingCounts[j];
        m_KindBegin[k + 1] += grow;
    }
    for (const PendingProperty& pending : m_Pending)
    {
        const int slot = next[pending.kind]++;
        m_Names[size_t(slot)] = pending.name;
        m_Descriptors[size_t(slot)] = pending.descriptor;
    }
    m_Pending.clear();
}
