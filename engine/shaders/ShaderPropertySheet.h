// The container of named shader values: floats, vectors, matrices, textures and compute buffers,
// plus arrays of the first three. Three flat arrays (names, packed descriptors, value bytes),
// properties grouped by kind so a lookup scans one kind's range, values appended and never
// moved, and two 32-bit hashes so caches can compare whole sheets. Not locked: a sheet is
// written only by a holder that holds it alone (MakeUnique).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector4.h"
#include "engine/shaders/TextureSource.h"

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// Descriptor: bits 0-19 value offset, 20-29 element count, 30 colour, 31 texture companion.
inline constexpr uint32_t kShaderDescOffsetMask = 0xFFFFF;
inline constexpr int kShaderDescCountShift = 20;
inline constexpr uint32_t kShaderDescCountMask = 0x3FF;
inline constexpr uint32_t kShaderDescColorFlag = 1u << 30;
inline constexpr uint32_t kShaderDescCompanionFlag = 1u << 31;
inline constexpr uint32_t kShaderMaxArraySize = 1023;

// Setter flags.
enum ShaderPropertyFlags : uint32_t
{
    kShaderPropFlagColor = 1,
    kShaderPropFlagAddNew = 2,
};

inline uint32_t ShaderDescOffset(uint32_t descriptor) { return descriptor & kShaderDescOffsetMask; }
inline int ShaderDescCount(uint32_t descriptor) { return int((descriptor >> kShaderDescCountShift) & kShaderDescCountMask); }
int ShaderPropertyElementBytes(int kind);

// A texture property's name and, when known in advance, the IDs of its "_ST", "_TexelSize" and
// "_HDR" companions.
struct ShaderTexturePropertyName
{
    int32_t name = -1;
    int32_t scaleOffsetName = -1;
    int32_t texelSizeName = -1;
    int32_t hdrName = -1;
};

// What a shader declares for a texture property.
struct ShaderTexturePropertyDesc
{
    const char* m_DefaultName = nullptr;   // a built-in texture name such as "white", or null
    int32_t m_TexDim = kTexDimAny;
};

// A ready-made binding for one texture.
struct TextureBindingInfo
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t bindingVariant = 0;
    uint8_t multisampled = 0;
    Vector4f texelSize;
    Vector4f decodeValues;
};

class ShaderPropertySheet
{
public:
    explicit ShaderPropertySheet(MemLabelId label);
    ShaderPropertySheet(MemLabelId label, const ShaderPropertySheet& source);
    virtual ~ShaderPropertySheet() = default;
    ShaderPropertySheet(const ShaderPropertySheet&) = delete;
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;
    virtual bool HasDynamicData() const { return false; }

    // Shared ownership: sheets are made with REDER_NEW under their label and start with one
    // reference.
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    // Acquires: a holder that finds itself the only one may change the data, after every read
    // the released holders made of it.
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    // The sheet itself when the caller holds it alone, else a copy of its own (the shared one
    // released); a new empty sheet for null.
    static ShaderPropertySheet* MakeUnique(ShaderPropertySheet* sheet, MemLabelId label);

    void CopyFrom(const ShaderPropertySheet& source);
    void Clear(bool keepStorage);
    void ReserveProperties(size_t count);
    void ReserveValueBytes(size_t bytes);

    // Lookups: -1 when absent.
    int FindProperty(int32_t name, int kind) const;
    int FindVector(int32_t name) const { return FindProperty(name, kShaderPropVector); }
    int FindTexture(int32_t name) const { return FindProperty(name, kShaderPropTexture); }
    int FindFloatOffset(int32_t name) const { return FindOffset(name, kShaderPropFloat); }
    int FindVectorOffset(int32_t name) const { return FindOffset(name, kShaderPropVector); }
    int FindTextureOffset(int32_t name) const { return FindOffset(name, kShaderPropTexture); }
    int FindBufferOffset(int32_t name) const { return FindOffset(name, kShaderPropBuffer); }
    bool HasProperty(int32_t name) const;
    // Colour values are converted back to gamma in linear colour space.
    float GetFloat(int index) const;
    Vector4f GetVector(int index) const;

    int GetPropertyCount() const { return m_KindBegin[kShaderPropKindCount]; }
    const int32_t* GetKindBegin() const { return m_KindBegin; }
    int32_t GetName(int index) const { return m_Names[size_t(index)]; }
    uint32_t GetDescriptor(int index) const { return m_Descriptors[size_t(index)]; }
    const int32_t* GetNames() const { return m_Names.data(); }
    const uint32_t* GetDescriptors() const { return m_Descriptors.data(); }
    int GetElementCount(int index) const { return ShaderDescCount(m_Descriptors[size_t(index)]); }
    const uint8_t* GetValueAddress(int index) const { return m_Values.data() + ShaderDescOffset(m_Descriptors[size_t(index)]); }
    const uint8_t* GetValues() const { return m_Values.data(); }
    size_t GetValueBytes() const { return m_Values.size(); }
    const ShaderTextureEntry& GetTextureEntryAtOffset(int offset) const;

    void SetFloat(int32_t name, float value, uint32_t flags = 0);
    void SetVector(int32_t name, const Vector4f& value, uint32_t flags = 0);
    void SetVectorComponent(int32_t name, int component, float value, const Vector4f& defaultValue, uint32_t flags = 0);
    void SetMatrix(int32_t name, const Matrix4x4f& value, uint32_t flags = 0);
    void SetBuffer(int32_t name, int32_t bufferID, uint32_t flags = 0);
    // Kinds 0-2; null data writes zeros. The index, or -1 for count 0 or a refused add.
    int SetArray(int32_t name, int kind, const void* data, uint64_t count);
    // Appends a property at the end of its kind's range; -1 (logged) when its value offset would
    // not fit the descriptor or the count exceeds 1023.
    int AddProperty(int32_t name, int kind, uint32_t count);

    // Textures and their companion vectors.
    void SetTexture(int32_t name, int32_t textureID, int32_t dimension, int32_t bindingVariant);
    int FindOrAddTexture(const ShaderTexturePropertyName& name);
    int AddTextureProperty(const ShaderTexturePropertyName& name, const ShaderTexturePropertyDesc* desc = nullptr);
    void SetTextureFromObject(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture);
    void SetTextureFromObjectUnscaled(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture);
    void SetTextureWithScaleOffset(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture, const Vector2f& scale, const Vector2f& offset);
    void SetTextureUnscaledWithScaleOffset(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffset(const ShaderTexturePropertyName& name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleOffsetComponent(const ShaderTexturePropertyName& name, int component, float value);
    void SetTextureFromBinding(const ShaderTexturePropertyName& name, const TextureBindingInfo* binding);
    void SetTextureByIDWithSize(const ShaderTexturePropertyName& name, int32_t textureID, int32_t width, int32_t height, float texelWidth, float texelHeight);
    void SetTextureEntry(int32_t name, const ShaderTextureEntry& entry);
    void ClearTextureID(int32_t textureID);
    // Nothing when the source lacks the texture.
    void CopyTextureFrom(const ShaderTexturePropertyName& name, const ShaderPropertySheet& source);
    // The companion vector of an entry: which 0 "_ST", 1 "_TexelSize", 2 "_HDR"; (0,0,0,0) when
    // not resolved.
    Vector4f GetTextureCompanion(int entryOffset, int which) const;
    int CopyVectorFrom(const ShaderPropertySheet& source, int sourceIndex);

    // Hashes of names, descriptors and values (0 for an empty sheet); holders call it after
    // changing the sheet.
    uint32_t ComputeHash();
    uint32_t GetValuesHash() const { return m_ValuesHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }

    // One block: kindBegin[6], names, descriptors, values, valuesHash, layoutHash.
    size_t GetFlattenedSize() const { return m_Values.size() + 8 * size_t(GetPropertyCount()) + 32; }
    void WriteFlattened(void* destination) const;
    // The sheet becomes a view of the block (4-byte aligned), valid while the block lives; false
    // (logged, sheet left empty) for a block whose layout does not hold together.
    bool ReadFlattened(const void* buffer, size_t length);

protected:
    int FindOffset(int32_t name, int kind) const;
    int FindOrAdd(int32_t name, int kind, uint32_t count, uint32_t flags);
    uint8_t* ValueAt(int index) { return m_Values.data() + ShaderDescOffset(m_Descriptors[size_t(index)]); }
    ShaderTextureEntry* TextureEntryAt(int offset) { return reinterpret_cast<ShaderTextureEntry*>(m_Values.data() + offset); }
    void AssignTexture(ShaderTextureEntry& entry, int32_t name, int32_t textureID, int32_t dimension);
    void AssignTextureObject(const ShaderTexturePropertyName& name, const ShaderTextureSource* texture, bool unscaled);
    void ClearTextureAssignment(int offset, const ShaderTexturePropertyName& name);
    // Writes a companion vector, resolving and creating it first; false when it could not be added.
    void WriteTextureCompanion(int entryOffset, const ShaderTexturePropertyName& name, int which, const Vector4f& value);

    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    int32_t m_KindBegin[kShaderPropKindCount + 1] = {};
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t, 16> m_Values;
    uint32_t m_ValuesHash = 0;
    uint32_t m_LayoutHash = 0;
};

// The render loops' sheet: additions are queued (value bytes appended at once) and merged into
// the sorted arrays by FlushPending before the sheet is used.
class DynamicPropertySheet : public ShaderPropertySheet
{
public:
    explicit DynamicPropertySheet(MemLabelId label) : ShaderPropertySheet(label), m_Pending(label) {}
    bool HasDynamicData() const override { return !m_Pending.empty(); }

    // Kinds 0-2. The value bytes of a queued or existing property, for the caller to write.
    uint8_t* AddDynamic(int32_t name, int kind, uint32_t flags);
    int FindPending(int32_t name, int kind) const;
    void FlushPending();
    size_t GetPendingCount() const { return m_Pending.size(); }

private:
    struct PendingProperty
    {
        int32_t kind;
        int32_t name;
        uint32_t descriptor;
    };
    dynamic_array<PendingProperty> m_Pending;
};

