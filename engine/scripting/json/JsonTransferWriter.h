// The JSON transfer: the named-field walk of the engine's transfers, aimed at a JSON document
// that is then rendered as text. Script objects reach it through JsonUtility; engine services
// call its typed transfers directly to compose JSON messages.
#pragma once
#include <cstdint>
#include <memory>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/color/Gradient.h"
#include "engine/scripting/json/JsonValueTypes.h"

struct GUIStyleFieldValue;
struct GUIStyleStateFieldValue;
struct ManagedClass;
struct MonoScriptCache;
namespace System { class Object; }

// Transfer flags.
constexpr uint32_t kJsonPersistentIdentifiers = 0x1;   // references as file and path identifiers
constexpr uint32_t kJsonSkipDontSaveFields = 0x2;      // leave out values with meta flag 0x80000
constexpr uint32_t kJsonNoSerializationCallbacks = 0x80;
constexpr uint32_t kJsonUtilityFlags = 0x4000;

// Meta flags the JSON transfers act on.
constexpr uint32_t kMetaDontSave = 0x80000;
constexpr uint32_t kMetaIntegerAsBoolean = 0x100;
constexpr uint32_t kMetaHexInteger64 = 0x1000000;
constexpr uint32_t kMetaVectorLayout = 0x200000;

// An engine object reference as the writer and reader see it.
struct JsonObjectReference
{
    int32_t instanceID = 0;
};

class JsonTransferWriter
{
public:
    explicit JsonTransferWriter(uint32_t transferFlags);
    ~JsonTransferWriter();
    JsonTransferWriter(const JsonTransferWriter&) = delete;
    JsonTransferWriter& operator=(const JsonTransferWriter&) = delete;

    uint32_t GetFlags() const { return m_Flags; }

    void Transfer(int8_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(int16_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(int32_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(int64_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint8_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint16_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint32_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(uint64_t& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(float& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(double& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(bool& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(core::string& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector2f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector3f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector4f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Quaternionf& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(ColorRGBAf& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(ColorRGBA32& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector2Int& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Vector3Int& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Rectf& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(RectIntStorage& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(AABB& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(BoundsInt& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Matrix4x4f& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(BitField& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(PropertyName& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Keyframe& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(AnimationCurve& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(Gradient& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(RectOffsetValue& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(JsonObjectReference& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(JsonStyleReference& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(GUIStyleStateFieldValue& value, const char* name, uint32_t metaFlags = 0);
    void Transfer(GUIStyleFieldValue& value, const char* name, uint32_t metaFlags = 0);

    // The engine types' own transfers name their arrays through Transfer.
    template<class T>
    void Transfer(dynamic_array<T>& array, const char* name, uint32_t metaFlags = 0) { TransferArray(array, name, metaFlags); }

    // One JSON array, an element per item; the array's meta flags reach every element.
    template<class T>
    void TransferArray(dynamic_array<T>& array, const char* name, uint32_t metaFlags = 0)
    {
        if (!BeginValue(metaFlags, true))
            return;
        for (T& element : array)
            Transfer(element, "data", 0);
        EndValue(name);
    }

    // Composition helpers for direct callers; every BeginNamedObject needs its EndNamedObject
    // before OutputToString.
    void BeginNamedObject(const char* name);
    void EndNamedObject();
    void SetCurrentString(const char* text);
    void WriteSerializedVersion(int32_t version);

    // The object's serialized fields as members of the current value, run from the script
    // cache's list when one is given, else from a list built for this call.
    void TransferManagedObject(System::Object* object, ManagedClass* klass, MonoScriptCache* scriptCache);

    // Bit 0 of options asks for the pretty layout (four spaces a level), else compact.
    void OutputToString(core::string& output, uint32_t options) const;

    // One typed transfer in two halves, for values whose members come from elsewhere (script
    // objects' nested values). BeginValue is false when the value is skipped; otherwise it
    // pushes the meta flags and a new empty object (or array) that becomes the current value,
    // which EndValue appends to its parent under name.
    bool BeginValue(uint32_t metaFlags, bool array);
    void EndValue(const char* name);

private:
    struct Document;

    uint32_t m_Flags;
    Document* m_Document; // under the temporary label, as is everything it allocates
};

// Core string encodings of 64-bit values as 16 hexadecimal digits, least significant byte first.
void UInt64ToHexBytes(uint64_t value, char (&digits)[17]);
