#include "engine/shaders/ShaderValueBinding.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/TimeManager.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/TextureSource.h"

namespace
{
constexpr int32_t kBindingKindMask = int32_t(0xC0000000u);
constexpr int32_t kBindingVectorKind = 0x40000000;
constexpr int32_t kBindingMatrixKind = int32_t(0x80000000u);
constexpr int32_t kBindingTextureKind = int32_t(0xC0000000u);
constexpr int32_t kBindingIndexMask = 0x3FFFFFFF;

const float kShaderZeroValue[16] = {};
const Matrix4x4f kShaderIdentityValue;
const int32_t kShaderZeroBufferID = 0;

bool ShaderTextureFits(const BuiltinTextureValue& entry, int32_t dimension)
{
    return entry.textureID != 0 && (dimension == kTexDimAny || entry.textureDimension == dimension);
}

// A built-in value of any kind; the available count is cut to what the table holds from the
// index on, counted in elements of the requested size.
bool ResolveBuiltinShaderValue(const BuiltinShaderParamValues& builtins, int32_t name, int elementBytes, ShaderValueRef& out)
{
    const int32_t kind = name & kBindingKindMask;
    const int32_t index = name & kBindingIndexMask;
    const uint8_t* pointer = nullptr;
    size_t remaining = 0;
    int count = 1;
    if (kind == kBindingVectorKind && index < kBuiltinVectorCount)
    {
        pointer = reinterpret_cast<const uint8_t*>(&builtins.vectors[index]);
        remaining = size_t(kBuiltinVectorCount - index) * sizeof(Vector4f);
        count = GetBuiltinVectorArraySize(index);
    }
    else if (kind == kBindingMatrixKind && index < kBuiltinMatrixCount)
    {
        pointer = reinterpret_cast<const uint8_t*>(&builtins.matrices[index]);
        remaining = size_t(kBuiltinMatrixCount - index) * sizeof(Matrix4x4f);
        count = GetBuiltinMatrixArraySize(index);
    }
    else if (kind == kBindingTextureKind && index < kBuiltinTextureCount)
    {
        pointer = reinterpret_cast<const uint8_t*>(&builtins.textures[index]);
        remaining = size_t(kBuiltinTextureCount - index) * sizeof(BuiltinTextureValue);
    }
    if (pointer == nullptr)
        return false;
    const int fitting = int(remaining / size_t(elementBytes));
    out = {pointer, index, std::max(0, std::min(count, fitting)), kShaderValueFromBuiltins};
    return true;
}

bool FindShaderValueInSheet(const ShaderPropertySheet* sheet, int32_t name, int kind, int32_t source, bool skipZeroBuffer, ShaderValueRef& out)
{
    if (sheet == nullptr || sheet->GetPropertyCount() == 0)
        return false;
    const int index = sheet->FindProperty(name, kind);
    if (index < 0)
        return false;
    const uint32_t descriptor = sheet->GetDescriptor(index);
    const uint8_t* pointer = sheet->GetValueAddress(index);
    if (skipZeroBuffer)
    {
        int32_t id;
        std::memcpy(&id, pointer, sizeof(id));
        if (id == 0)
            return false;
    }
    out = {pointer, int32_t(ShaderDescOffset(descriptor)), ShaderDescCount(descriptor), source};
    return true;
}

ShaderValueRef ResolveShaderValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins,
                            int32_t name, int kind, const void* defaultValue)
{
    const int elementBytes = ShaderPropertyElementBytes(kind);
    if (name == -1)
        return {defaultValue, -1, 1, kShaderValueUnsetName};
    ShaderValueRef ref;
    if ((name & kBindingKindMask) != 0)
    {
        if (ResolveBuiltinShaderValue(builtins, name, elementBytes, ref))
            return ref;
        return {defaultValue, -1, 1, kShaderValueDefault};
    }
    const bool skipZero = kind == kShaderPropBuffer;
    if (FindShaderValueInSheet(first, name, kind, kShaderValueFromFirstSheet, skipZero, ref) || FindShaderValueInSheet(second, name, kind, kShaderValueFromSecondSheet, skipZero, ref))
        return ref;
    return {defaultValue, -1, 1, kShaderValueDefault};
}

// A sheet's texture entry, or the fitting built-in default it names.
bool ResolveSheetTexture(const ShaderPropertySheet* sheet, const BuiltinShaderParamValues& builtins, int32_t name, int32_t dimension,
                         int32_t source, ShaderValueRef& out)
{
    if (sheet == nullptr || sheet->GetPropertyCount() == 0)
        return false;
    const int offset = sheet->FindTextureOffset(name);
    if (offset < 0)
        return false;
    const ShaderTextureEntry& entry = sheet->GetTextureEntryAtOffset(offset);
    if (ShaderTextureFits(entry, dimension))
    {
        out = {&entry, offset, 1, source};
        return true;
    }
    const BuiltinTextureValue* fallback = GetBuiltinTextureValue(builtins, entry.defaultTextureName, dimension);
    if (fallback == nullptr)
        return false;
    out = {fallback, entry.defaultTextureName & kBindingIndexMask, 1, kShaderValueFromBuiltins};
    return true;
}

class ShaderValueStreamWriter
{
public:
    explicit ShaderValueStreamWriter(dynamic_array<uint8_t>& stream) : m_Stream(stream) {}
    size_t Position() const { return m_Stream.size(); }
    void Word(uint32_t word) { Bytes(&word, 4); }
    void Bytes(const void* data, size_t size)
    {
        const size_t at = m_Stream.size();
        m_Stream.resize_uninitialized(at + size);
        std::memcpy(m_Stream.data() + at, data, size);
    }
    void Zeros(size_t size)
    {
        const size_t at = m_Stream.size();
        m_Stream.resize_uninitialized(at + size);
        std::memset(m_Stream.data() + at, 0, size);
    }
    void PatchWord(size_t at, uint32_t word) { std::memcpy(m_Stream.data() + at, &word, 4); }

private:
    dynamic_array<uint8_t>& m_Stream;
};

int ShaderValueParamKind(const GpuProgramValueParam& value)
{
    return value.isMatrix ? kShaderPropMatrix : value.colCount == 1 ? kShaderPropFloat : kShaderPropVector;
}

void WriteFullValueGroup(const dynamic_array<GpuProgramValueParam>& values, const ShaderPropertySheet* first, const ShaderPropertySheet* second,
                         const BuiltinShaderParamValues& builtins, ShaderValueStreamWriter& writer, int64_t baseOffset, ShaderValuePatchLists* patches)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const GpuProgramValueParam& value = values[i];
        const int kind = ShaderValueParamKind(value);
        const size_t elementBytes = size_t(ShaderPropertyElementBytes(kind));
        const ShaderValueRef ref = kind == kShaderPropMatrix ? ResolveMatrixValue(first, second, builtins, value.name)
                                 : kind == kShaderPropVector ? ResolveVectorValue(first, second, builtins, value.name)
                                                             : ResolveFloatValue(first, second, builtins, value.name);
        const int slots = value.arraySize > 0 ? value.arraySize : 1;
        const int copied = std::min(slots, ref.count);
        writer.Word((uint32_t(slots) << 16) | uint32_t(i));
        const size_t position = writer.Position();
        writer.Bytes(ref.pointer, size_t(copied) * elementBytes);
        writer.Zeros(size_t(slots - copied) * elementBytes);
        if (patches != nullptr && (ref.source == kShaderValueFromSecondSheet || ref.source == kShaderValueFromBuiltins || ref.source == kShaderValueDefault))
        {
            const ShaderValuePatch patch{int64_t(position) + baseOffset, value.name, ref.index, 0, 0, int16_t(ref.count), int16_t(slots), 0};
            if (kind == kShaderPropMatrix)
            {
                patches->matrices.push_back(patch);
                patches->matrixCount += slots;
            }
            else if (kind == kShaderPropVector)
            {
                patches->vectors.push_back(patch);
                patches->vectorCount += slots;
            }
            else
            {
                patches->floats.push_back(patch);
                patches->floatCount += slots;
            }
        }
    }
    writer.Word(kShaderValueGroupEnd);
}

void WriteSheetValueGroup(const dynamic_array<GpuProgramValueParam>& values, const ShaderPropertySheet& sheet, ShaderValueStreamWriter& writer)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const GpuProgramValueParam& value = values[i];
        const int kind = ShaderValueParamKind(value);
        const int index = sheet.FindProperty(value.name, kind);
        if (index < 0)
            continue;
        const int slots = std::min(sheet.GetElementCount(index), value.arraySize > 0 ? value.arraySize : 1);
        writer.Word((uint32_t(slots) << 16) | uint32_t(i));
        writer.Bytes(sheet.GetValueAddress(index), size_t(slots) * size_t(ShaderPropertyElementBytes(kind)));
    }
    writer.Word(kShaderValueGroupEnd);
}

const uint8_t* ReadShaderBindingSection(const uint8_t* position, const uint8_t* end, size_t recordBytes, int* count)
{
    uint32_t words;
    if (position == nullptr || end - position < 4)
        return nullptr;
    std::memcpy(&words, position, 4);
    position += 4;
    if (size_t(end - position) / recordBytes < words)
        return nullptr;
    *count = int(words);
    return position;
}
} // namespace

ShaderValueRef ResolveFloatValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name)
{
    return ResolveShaderValue(first, second, builtins, name, kShaderPropFloat, kShaderZeroValue);
}

ShaderValueRef ResolveVectorValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name)
{
    return ResolveShaderValue(first, second, builtins, name, kShaderPropVector, kShaderZeroValue);
}

ShaderValueRef ResolveMatrixValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name)
{
    return ResolveShaderValue(first, second, builtins, name, kShaderPropMatrix, &kShaderIdentityValue);
}

ShaderValueRef ResolveBufferValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins, int32_t name)
{
    return ResolveShaderValue(first, second, builtins, name, kShaderPropBuffer, &kShaderZeroBufferID);
}

const BuiltinTextureValue* GetBuiltinTextureValue(const BuiltinShaderParamValues& builtins, int32_t name, int32_t dimension)
{
    if ((name & kBindingKindMask) != kBindingTextureKind || (name & kBindingIndexMask) >= kBuiltinTextureCount)
        return nullptr;
    const BuiltinTextureValue& entry = builtins.textures[name & kBindingIndexMask];
    return ShaderTextureFits(entry, dimension) ? &entry : nullptr;
}

ShaderValueRef ResolveTextureValue(const ShaderPropertySheet* first, const ShaderPropertySheet* second, const BuiltinShaderParamValues& builtins,
                                   int32_t name, int32_t dimension, bool multisampled)
{
    if (const BuiltinTextureValue* builtin = GetBuiltinTextureValue(builtins, name, dimension))
        return {builtin, name & kBindingIndexMask, 1, kShaderValueFromBuiltins};
    ShaderValueRef ref;
    if (ResolveSheetTexture(first, builtins, name, dimension, kShaderValueFromFirstSheet, ref) ||
        ResolveSheetTexture(second, builtins, name, dimension, kShaderValueFromSecondSheet, ref))
        return ref;
    const BuiltinTextureValue& fallback = GetDefaultTexturePropertyValue(dimension, multisampled);
    return {&fallback, -1, 1, kShaderValueDefault};
}

const BuiltinTextureValue* FindTextureValueWithDefault(const ShaderPropertySheet& sheet, const BuiltinShaderParamValues& builtins, int32_t name,
                                                       int32_t dimension)
{
    const int offset = sheet.FindTextureOffset(name);
    if (offset < 0)
        return nullptr;
    const ShaderTextureEntry& entry = sheet.GetTextureEntryAtOffset(offset);
    if (ShaderTextureFits(entry, dimension))
        return &entry;
    const BuiltinTextureValue* fallback = GetBuiltinTextureValue(builtins, entry.defaultTextureName, dimension);
    return fallback != nullptr ? fallback : &entry;
}

GfxTextureBinding MakeTextureBinding(const BuiltinTextureValue& entry, int32_t unit, int32_t samplerIndex, bool shaderMultisampled)
{
    GfxTextureBinding binding{unit, samplerIndex, shaderMultisampled ? 1 : 0, entry.textureID};
    const bool textureMultisampled = entry.multisampled != 0;
    if (textureMultisampled != shaderMultisampled)
    {
        // Said at every such binding: each one draws with the default texture.
        ErrorString(textureMultisampled ? "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to avoid undefined "
                                          "behavior. Please use Texture2DMS in the shader."
                                        : "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to avoid undefined "
                                          "behavior. Please enable the bindMS flag on the texture.");
        binding.multisampled = textureMultisampled ? 1 : 0;
        binding.textureID = int32_t(GetDefaultTextureIDForDimension(entry.textureDimension));
        return binding;
    }
    if (binding.textureID == 0)
        binding.textureID = int32_t(GetDefaultTextureIDForDimension(entry.textureDimension));
    return binding;
}

void PrepareShaderValues(const GpuProgramParameters& parameters, const ShaderPropertySheet* first, const ShaderPropertySheet* second,
                         const BuiltinShaderParamValues& builtins, dynamic_array<uint8_t>& stream, int64_t baseOffset,
                         ShaderValuePatchLists* patches, bool* textureMissing)
{
    stream.reserve(stream.size() + size_t(std::max(parameters.preparedSize, 0)));
    ShaderValueStreamWriter writer(stream);
    bool missing = false;
    WriteFullValueGroup(parameters.values, first, second, builtins, writer, baseOffset, patches);
    for (const GpuProgramConstantBuffer& buffer : parameters.constantBuffers)
    {
        if (buffer.usage != 0)
            writer.Word(kShaderValueGroupEnd);
        else
            WriteFullValueGroup(buffer.values, first, second, builtins, writer, baseOffset, patches);
    }

    writer.Word(uint32_t(parameters.textures.size()));
    for (const GpuProgramTextureParam& texture : parameters.textures)
    {
        const ShaderValueRef ref = ResolveTextureValue(first, second, builtins, texture.name, texture.dimension, texture.multisampled != 0);
        const BuiltinTextureValue& entry = *static_cast<const BuiltinTextureValue*>(ref.pointer);
        if (patches != nullptr && (ref.source == kShaderValueFromSecondSheet || ref.source == kShaderValueFromBuiltins))
        {
            const int32_t name = ref.source == kShaderValueFromBuiltins ? (ref.index | kBindingTextureKind) : texture.name;
            patches->textures.push_back(
                {int64_t(writer.Position()) + baseOffset, name, ref.index, texture.index, texture.samplerIndex, 1, 1, uint8_t(texture.multisampled != 0)});
            ++patches->textureAndBufferCount;
        }
        if (ref.source == kShaderValueDefault)
            missing = true;
        const GfxTextureBinding binding = MakeTextureBinding(entry, texture.index, texture.samplerIndex, texture.multisampled != 0);
        writer.Bytes(&binding, sizeof(binding));
    }

    for (size_t j = 0; j < parameters.buffers.size(); ++j)
    {
        const ShaderValueRef ref = ResolveBufferValue(first, second, builtins, parameters.buffers[j].name);
        int32_t bufferID;
        std::memcpy(&bufferID, ref.pointer, sizeof(bufferID));
        writer.Word(uint32_t(j));
        if (patches != nullptr && ref.source != kShaderValueFromFirstSheet && ref.source != kShaderValueUnsetName)
        {
            patches->buffers.push_back({int64_t(writer.Position()) + baseOffset, parameters.buffers[j].name, ref.index, 0, 0, 1, 1, 0});
            ++patches->textureAndBufferCount;
        }
        writer.Word(uint32_t(bufferID));
    }
    writer.Word(kShaderValueBufferEnd);

    writer.Word(uint32_t(parameters.samplers.size()));
    if (!parameters.samplers.empty())
        writer.Bytes(parameters.samplers.data(), parameters.samplers.size() * sizeof(uint64_t));
    if (textureMissing != nullptr)
        *textureMissing = missing;
}

void PrepareShaderValuesFromSheet(const GpuProgramParameters& parameters, const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& stream)
{
    ShaderValueStreamWriter writer(stream);
    WriteSheetValueGroup(parameters.values, sheet, writer);
    for (const GpuProgramConstantBuffer& buffer : parameters.constantBuffers)
    {
        if (buffer.usage == 2)
            writer.Word(kShaderValueGroupEnd);
        else
            WriteSheetValueGroup(buffer.values, sheet, writer);
    }

    const size_t countAt = writer.Position();
    writer.Word(0);
    uint32_t written = 0;
    for (const GpuProgramTextureParam& texture : parameters.textures)
    {
        const int offset = sheet.FindTextureOffset(texture.name);
        if (offset < 0 || !ShaderTextureFits(sheet.GetTextureEntryAtOffset(offset), texture.dimension))
            continue;
        const GfxTextureBinding binding = MakeTextureBinding(sheet.GetTextureEntryAtOffset(offset), texture.index, texture.samplerIndex, texture.multisampled != 0);
        writer.Bytes(&binding, sizeof(binding));
        ++written;
    }
    writer.PatchWord(countAt, written);

    for (size_t j = 0; j < parameters.buffers.size(); ++j)
    {
        const int offset = sheet.FindBufferOffset(parameters.buffers[j].name);
        if (offset < 0)
            continue;
        int32_t bufferID;
        std::memcpy(&bufferID, sheet.GetValues() + offset, sizeof(bufferID));
        writer.Word(uint32_t(j));
        writer.Word(uint32_t(bufferID));
    }
    writer.Word(kShaderValueBufferEnd);
    writer.Word(0);
}

const uint8_t* ReadTextureBindings(const uint8_t* position, const uint8_t* end, GfxDevice& device, int stage)
{
    int count = 0;
    const uint8_t* records = ReadShaderBindingSection(position, end, sizeof(GfxTextureBinding), &count);
    if (records == nullptr)
        return nullptr;
    if (count != 0)
    {
        dynamic_array<GfxTextureBinding> bindings(kMemTempAlloc);
        bindings.resize_uninitialized(size_t(count));
        std::memcpy(bindings.data(), records, size_t(count) * sizeof(GfxTextureBinding));
        device.SetTextures(stage, count, bindings.data());
    }
    return records + size_t(count) * sizeof(GfxTextureBinding);
}

size_t BeginStageValues(dynamic_array<uint8_t>& stream)
{
    const size_t entry = stream.size();
    stream.resize_uninitialized(entry + 4);
    return entry;
}

void EndStageValues(dynamic_array<uint8_t>& stream, size_t entry)
{
    const uint32_t size = uint32_t(stream.size() - entry - 4);
    std::memcpy(stream.data() + entry, &size, 4);
}

void AppendStageValues(dynamic_array<uint8_t>& stream, const void* values, uint32_t size)
{
    const size_t entry = BeginStageValues(stream);
    if (size != 0)
    {
        stream.resize_uninitialized(entry + 4 + size);
        std::memcpy(stream.data() + entry + 4, values, size);
    }
    EndStageValues(stream, entry);
}

const uint8_t* FindStageValues(const uint8_t* stageValues, int stage, uint32_t* size)
{
    *size = 0;
    if (stageValues == nullptr || stage < 0 || stage >= 6)
        return nullptr;
    const uint8_t* position = stageValues;
    for (int i = 0;; ++i)
    {
        uint32_t entrySize;
        std::memcpy(&entrySize, position, 4);
        if (i == stage)
        {
            *size = entrySize;
            return entrySize != 0 ? position + 4 : nullptr;
        }
        position += 4 + entrySize;
    }
}

const uint8_t* ReadSamplerBindings(const uint8_t* position, const uint8_t* end, GfxDevice& device, int stage)
{
    int count = 0;
    const uint8_t* records = ReadShaderBindingSection(position, end, sizeof(uint64_t), &count);
    if (records == nullptr)
        return nullptr;
    if (count != 0)
    {
        dynamic_array<uint64_t> samplers(kMemTempAlloc);
        samplers.resize_uninitialized(size_t(count));
        std::memcpy(samplers.data(), records, size_t(count) * sizeof(uint64_t));
        device.SetSamplers(stage, count, samplers.data());
    }
    return records + size_t(count) * sizeof(uint64_t);
}

void InitBuiltinShaderParamValues(BuiltinShaderParamValues& builtins)
{
    builtins.dirty = false;
    for (Vector4f& vector : builtins.vectors)
        vector = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 8; i < 16; ++i)
        builtins.vectors[i].x = 1.0f;
    for (Matrix4x4f& matrix : builtins.matrices)
        std::memset(static_cast<void*>(&matrix), 0, sizeof(matrix));
    for (BuiltinTextureValue& texture : builtins.textures)
        texture = BuiltinTextureValue();
}

void SetShaderTimeValues(BuiltinShaderParamValues& builtins, float t, float deltaTime, float smoothDeltaTime)
{
    static const int kTime = 75, kLastTime = 76, kSinTime = 77, kCosTime = 78, kPiTime = 79, kDeltaTime = 80;
    const float dt = std::clamp(deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(smoothDeltaTime, 0.005f, 0.2f);
    const float last = t - deltaTime;
    const float pi = 3.1415927f;
    builtins.vectors[kTime] = Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
    builtins.vectors[kLastTime] = Vector4f(last * 0.05f, last, 2.0f * last, 3.0f * last);
    builtins.vectors[kSinTime] = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    builtins.vectors[kCosTime] = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    builtins.vectors[kPiTime] = Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    builtins.vectors[kDeltaTime] = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);
    builtins.dirty = true;
}

void SetShaderTimeValues(float time)
{
    GfxDevice* device = GetGfxDevice();
    TimeManager* timeManager = FindTimeManager();
    if (device == nullptr || timeManager == nullptr)
        return;
    if (time < 0.0f)
        time = float(timeManager->GetTimeSinceSceneLoad());
    SetShaderTimeValues(device->GetBuiltinParams(), time, timeManager->GetDeltaTime(), timeManager->GetSmoothDeltaTime());
}
