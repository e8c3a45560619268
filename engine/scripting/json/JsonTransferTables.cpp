#include "engine/scripting/json/JsonTransferTables.h"

#include <cstring>
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/fields/ScriptFieldRows.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/bindings/RectOffsetABI.h"
#include "engine/scripting/json/JsonTransferReader.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "engine/scripting/runtime/Ref.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

// The managed layouts of the plain rows are the native ones.
static_assert(sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16 && sizeof(ColorRGBAf) == 16 && sizeof(ColorRGBA32) == 4);
static_assert(sizeof(AABB) == 24 && sizeof(BoundsInt) == 24 && sizeof(Rectf) == 16 && sizeof(RectIntStorage) == 16);
static_assert(sizeof(Matrix4x4f) == 64 && sizeof(BitField) == 4 && sizeof(Vector2Int) == 8 && sizeof(Vector3Int) == 12);
static_assert(sizeof(RectOffsetValue) == sizeof(icall::RectOffsetABI));

namespace
{
JsonTransferWriter& JsonWriterOf(const CommandRunState& state)
{
    return state.GetTransfer<JsonTransferWriter>();
}

JsonTransferReader& JsonReaderOf(const CommandRunState& state)
{
    return state.GetTransfer<JsonTransferReader>();
}

int32_t JsonFixedBufferCapacity(const SerializationCommand& command, int32_t elementSize)
{
    return ManagedClassValueSize(command.valueClass) / elementSize;
}

// The elements where they lie in managed memory: the writer only reads them, so nothing is copied.
template<class T>
void ViewJsonManagedElements(dynamic_array<T>& items, uint8_t* source, int32_t count)
{
    if (count > 0)
        items.assign_external(reinterpret_cast<T*>(source), size_t(count), size_t(count));
}

void RunJsonTransferCommands(CommandQueueKey kind, void* transfer, System::Object* object, ManagedClass* klass, MonoScriptCache* scriptCache)
{
    CommandRunState state{true, reinterpret_cast<uint8_t*>(object), klass, -1, nullptr, nullptr, nullptr};
    if (const dynamic_array<SerializationCommand>* commands = GetCachedCommandQueue(scriptCache, kind))
    {
        RunCommandQueue(commands->data(), commands->size(), transfer, state);
        return;
    }
    const SerializationCommandTable* table = GetSerializationCommandTable(kind);
    if (table == nullptr || klass == nullptr)
        return;
    SerializationCommandQueue queue;
    BuildClassCommands({klass, klass, kind, 0, table}, queue, false, nullptr);
    RunCommandQueue(queue.commands.data(), queue.commands.size(), transfer, state);
}

// --- Writing.

template<class T, uint32_t ExtraMeta>
void JsonWriteValue(const SerializationCommand& command, CommandRunState& state)
{
    T value = LoadField<T>(state.FieldAddress(command.fieldOffset));
    JsonWriterOf(state).Transfer(value, command.fieldName, command.metaFlags | ExtraMeta);
}

template<class T, uint32_t ExtraMeta>
void JsonWriteValueArray(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef& view = *state.arrayView;
    dynamic_array<T> items(kMemTempAlloc);
    if (view.length > 0)
        ViewJsonManagedElements(items, ArrayElementAddress(view.array, 0, sizeof(T)), view.length);
    JsonWriterOf(state).TransferArray(items, command.fieldName, command.metaFlags | ExtraMeta);
}

template<class T, uint32_t ExtraMeta>
void JsonWriteFixedBuffer(const SerializationCommand& command, CommandRunState& state)
{
    dynamic_array<T> items(kMemTempAlloc);
    ViewJsonManagedElements(items, state.FieldAddress(command.fieldOffset), JsonFixedBufferCapacity(command, sizeof(T)));
    JsonWriterOf(state).TransferArray(items, command.fieldName, (command.metaFlags & ~kMetaFixedBuffer) | ExtraMeta);
}

void JsonWriteString(const SerializationCommand& command, CommandRunState& state)
{
    core::string text = ManagedStringFieldToUtf8(state.FieldAddress(command.fieldOffset));
    JsonWriterOf(state).Transfer(text, command.fieldName, command.metaFlags);
}

void JsonWriteStringArray(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef& view = *state.arrayView;
    dynamic_array<core::string> items(kMemTempAlloc);
    for (int32_t i = 0; i < view.length; ++i)
        items.push_back(ManagedStringFieldToUtf8(ArrayElementAddress(view.array, i, sizeof(void*))));
    JsonWriterOf(state).TransferArray(items, command.fieldName, command.metaFlags);
}

void JsonWriteReference(const SerializationCommand& command, CommandRunState& state)
{
    JsonObjectReference reference{InstanceIDOfManagedObject(LoadField<System::Object*>(state.FieldAddress(command.fieldOffset)))};
    JsonWriterOf(state).Transfer(reference, command.fieldName, command.metaFlags);
}

void JsonWriteReferenceArray(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef& view = *state.arrayView;
    dynamic_array<JsonObjectReference> items(kMemTempAlloc);
    for (int32_t i = 0; i < view.length; ++i)
        items.push_back({InstanceIDOfManagedObject(LoadField<System::Object*>(ArrayElementAddress(view.array, i, sizeof(void*))))});
    JsonWriterOf(state).TransferArray(items, command.fieldName, command.metaFlags);
}

void JsonWriteArray(const SerializationCommand& command, CommandRunState& state)
{
    ArrayFieldAccess access;
    access.Setup(command, state);
    ManagedArrayRef view = access.GetArrayOrEmpty();
    RunElementHandler(command, state, view);
}

void JsonWriteNestedObject(const SerializationCommand& command, CommandRunState& state)
{
    CommandRunState nested = NestedObjectState(command, state);
    const SerializationCommand* first = TakeNestedCommands(command, state);
    JsonTransferWriter& writer = JsonWriterOf(state);
    if (!writer.BeginValue(command.metaFlags, false))
        return;
    RunNestedCommands(first, command.nestedCount, nested, state.transfer);
    writer.EndValue(command.fieldName);
}

void JsonWriteObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef view = *state.arrayView;
    const SerializationCommand* nested = TakeNestedCommands(command, state);
    JsonTransferWriter& writer = JsonWriterOf(state);
    if (!writer.BeginValue(command.metaFlags, true))
        return;
    for (int32_t i = 0; i < view.length; ++i)
    {
        CommandRunState element = ObjectArrayElementState(command, state, view.array, i);
        writer.BeginValue(0, false);
        RunNestedCommands(nested, command.nestedCount, element, state.transfer);
        writer.EndValue("data");
    }
    writer.EndValue(command.fieldName);
}

void JsonWriteCallback(const SerializationCommand& command, CommandRunState& state)
{
    if (command.beforeSerialize && (JsonWriterOf(state).GetFlags() & kJsonNoSerializationCallbacks) == 0)
        InvokeSerializationCallback(command, state);
}

// --- Reading. A member that is absent leaves its field as it was.

template<class T, uint32_t ExtraMeta>
void JsonReadValue(const SerializationCommand& command, CommandRunState& state)
{
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    T value = LoadField<T>(address);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.Transfer(value, command.fieldName, command.metaFlags | ExtraMeta);
    if (reader.LastReadFound())
        StoreField(address, value);
}

template<class T, uint32_t ExtraMeta>
void JsonReadValueArray(const SerializationCommand& command, CommandRunState& state)
{
    dynamic_array<T> items(kMemTempAlloc);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.TransferArray(items, command.fieldName, command.metaFlags | ExtraMeta);
    if (!reader.LastReadFound())
        return;
    ManagedArrayRef& view = *state.arrayView;
    ResizeViewArray(view, command.valueClass, static_cast<int32_t>(items.size()));
    if (!items.empty())
        memcpy(ArrayElementAddress(view.array, 0, sizeof(T)), items.data(), items.size() * sizeof(T));
}

template<class T, uint32_t ExtraMeta>
void JsonReadFixedBuffer(const SerializationCommand& command, CommandRunState& state)
{
    dynamic_array<T> items(kMemTempAlloc);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.TransferArray(items, command.fieldName, (command.metaFlags & ~kMetaFixedBuffer) | ExtraMeta);
    if (!reader.LastReadFound())
        return;
    const size_t capacity = size_t(JsonFixedBufferCapacity(command, sizeof(T)));
    const size_t kept = items.size() < capacity ? items.size() : capacity;
    if (kept > 0)
        memcpy(state.FieldAddress(command.fieldOffset), items.data(), kept * sizeof(T));
}

System::String* NewJsonManagedString(const core::string& text)
{
    return NewManagedStringWithLength(text.data(), static_cast<int32_t>(text.size()));
}

void JsonReadString(const SerializationCommand& command, CommandRunState& state)
{
    core::string text(kMemTempAlloc);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.Transfer(text, command.fieldName, command.metaFlags);
    if (reader.LastReadFound())
        StoreField(state.FieldAddress(command.fieldOffset), NewJsonManagedString(text));
}

void JsonReadStringArray(const SerializationCommand& command, CommandRunState& state)
{
    dynamic_array<core::string> items(kMemTempAlloc);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.TransferArray(items, command.fieldName, command.metaFlags);
    if (!reader.LastReadFound())
        return;
    ManagedArrayRef& view = *state.arrayView;
    ResizeViewArray(view, command.valueClass, static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < view.length; ++i)
        StoreField(ArrayElementAddress(view.array, i, sizeof(void*)), NewJsonManagedString(items[size_t(i)]));
}

// The referenced object, kept only when it is of the field's (or element's) class.
System::Object* JsonReferencedObject(const JsonObjectReference& reference, ManagedClass* klass, uint32_t flags)
{
    System::Object* object = GetManagedObjectForFieldReference(reference.instanceID, flags);
    return object != nullptr && klass != nullptr && !ManagedObjectIsInstanceOf(object, klass) ? nullptr : object;
}

void JsonReadReference(const SerializationCommand& command, CommandRunState& state)
{
    JsonObjectReference reference;
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.Transfer(reference, command.fieldName, command.metaFlags);
    if (reader.LastReadFound())
        StoreField(state.FieldAddress(command.fieldOffset), JsonReferencedObject(reference, command.fieldClass, reader.GetFlags()));
}

void JsonReadReferenceArray(const SerializationCommand& command, CommandRunState& state)
{
    dynamic_array<JsonObjectReference> items(kMemTempAlloc);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.TransferArray(items, command.fieldName, command.metaFlags);
    if (!reader.LastReadFound())
        return;
    ManagedArrayRef& view = *state.arrayView;
    ResizeViewArray(view, command.valueClass, static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < view.length; ++i)
        StoreField(ArrayElementAddress(view.array, i, sizeof(void*)), JsonReferencedObject(items[size_t(i)], command.valueClass, reader.GetFlags()));
}

void JsonReadArray(const SerializationCommand& command, CommandRunState& state)
{
    ArrayFieldAccess access;
    access.Setup(command, state);
    ManagedArrayRef view = access.GetArray();
    RunElementHandler(command, state, view);
    access.Store(view);
}

void JsonReadNestedObject(const SerializationCommand& command, CommandRunState& state)
{
    CommandRunState nested = NestedObjectState(command, state);
    const SerializationCommand* first = TakeNestedCommands(command, state);
    JsonTransferReader& reader = JsonReaderOf(state);
    JsonTransferReader::ReadScope scope;
    if (reader.BeginRead(command.fieldName, command.metaFlags, scope))
    {
        reader.SetCurrentTypeName(ManagedClassName(command.fieldClass));
        RunNestedCommands(first, command.nestedCount, nested, state.transfer);
    }
    reader.EndRead(scope);
}

void JsonReadObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    const SerializationCommand* nested = TakeNestedCommands(command, state);
    JsonTransferReader& reader = JsonReaderOf(state);
    JsonTransferReader::ReadScope scope;
    if (reader.BeginRead(command.fieldName, command.metaFlags, scope))
    {
        reader.SetCurrentTypeName("Array");
        const int64_t count = reader.CurrentArraySize();
        if (count >= 0)
        {
            const rapidjson::Value* arrayNode = reader.GetCurrentNode();
            ManagedArrayRef& view = *state.arrayView;
            ResizeViewArray(view, command.valueClass, static_cast<int32_t>(count));
            const char* elementTypeName = ManagedClassName(command.valueClass);
            for (int32_t i = 0; i < view.length; ++i)
            {
                reader.EnterArrayElement(arrayNode, i);
                reader.SetCurrentTypeName(elementTypeName);
                CommandRunState element = ObjectArrayElementState(command, state, view.array, i);
                RunNestedCommands(nested, command.nestedCount, element, state.transfer);
            }
        }
    }
    reader.EndRead(scope);
}

void JsonReadCallback(const SerializationCommand& command, CommandRunState& state)
{
    if (command.afterDeserialize && (JsonReaderOf(state).GetFlags() & kJsonNoSerializationCallbacks) == 0)
        InvokeSerializationCallback(command, state);
}

// --- Engine wrappers: managed objects whose first field is the address of a native value. A null
// wrapper writes the defaults; a read replaces the whole native value, members absent from the
// text taking the defaults.

struct JsonCurveWrapper
{
    using Value = AnimationCurve;
    static Value MakeDefault() { return AnimationCurve(); }
    static void Load(const void* native, Value& value) { value = *static_cast<const AnimationCurve*>(native); }
    static void Store(void* native, const Value& value) { *static_cast<AnimationCurve*>(native) = value; }
};

struct JsonGradientWrapper
{
    using Value = Gradient;
    static Value MakeDefault() { return Gradient(); }
    static void Load(const void* native, Value& value) { value = *static_cast<const Gradient*>(native); }
    static void Store(void* native, const Value& value) { *static_cast<Gradient*>(native) = value; }
};

struct JsonRectOffsetWrapper
{
    using Value = RectOffsetValue;
    static Value MakeDefault() { return RectOffsetValue(); }
    static void Load(const void* native, Value& value) { memcpy(&value, native, sizeof(Value)); }
    static void Store(void* native, const Value& value) { memcpy(native, &value, sizeof(Value)); }
};

// A style's native record belongs to the GUI module, which copies it to and from its stored form.
struct JsonStyleWrapper
{
    using Value = GUIStyleFieldValue;
    static Value MakeDefault() { return GUIStyleFieldValue(); }
    static void Load(const void* native, Value& value)
    {
        if (IIMGUI* imgui = GetIMGUIInterface())
            imgui->CopyStyleToStoredForm(native, value);
    }
    static void Store(void* native, const Value& value)
    {
        if (IIMGUI* imgui = GetIMGUIInterface())
            imgui->CopyStoredFormToStyle(value, native);
    }
    static void AfterRead(System::Object* style) { WrapperField<GUIStyleFieldValue>::AfterRead(style); }
};

// Null for a null wrapper or one whose native value is gone.
void* JsonWrapperNative(System::Object* wrapper)
{
    return wrapper != nullptr ? LoadField<void*>(reinterpret_cast<const uint8_t*>(wrapper) + kManagedObjectHeaderSize) : nullptr;
}

template<class Wrapper>
typename Wrapper::Value JsonWrapperValue(System::Object* wrapper)
{
    typename Wrapper::Value value = Wrapper::MakeDefault();
    if (const void* native = JsonWrapperNative(wrapper))
        Wrapper::Load(native, value);
    return value;
}

// The wrapper in a slot, or a new one of the class; either way holding the value afterwards.
template<class Wrapper>
System::Object* JsonWrapperHolding(System::Object* wrapper, ManagedClass* klass, const typename Wrapper::Value& value)
{
    if (wrapper == nullptr)
        wrapper = NewManagedObjectWithConstructor(klass);
    if (void* native = JsonWrapperNative(wrapper))
        Wrapper::Store(native, value);
    return wrapper;
}

template<class Wrapper>
void JsonWriteWrapper(const SerializationCommand& command, CommandRunState& state)
{
    typename Wrapper::Value value = JsonWrapperValue<Wrapper>(LoadField<System::Object*>(state.FieldAddress(command.fieldOffset)));
    JsonWriterOf(state).Transfer(value, command.fieldName, command.metaFlags);
}

template<class Wrapper>
void JsonWriteWrapperArray(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef& view = *state.arrayView;
    dynamic_array<typename Wrapper::Value> items(kMemTempAlloc);
    for (int32_t i = 0; i < view.length; ++i)
        items.push_back(JsonWrapperValue<Wrapper>(LoadField<System::Object*>(ArrayElementAddress(view.array, i, sizeof(void*)))));
    JsonWriterOf(state).TransferArray(items, command.fieldName, command.metaFlags);
}

template<class Wrapper>
void JsonReadWrapper(const SerializationCommand& command, CommandRunState& state)
{
    typename Wrapper::Value value = Wrapper::MakeDefault();
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.Transfer(value, command.fieldName, command.metaFlags);
    if (!reader.LastReadFound())
        return;
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    StoreField(address, JsonWrapperHolding<Wrapper>(LoadField<System::Object*>(address), command.fieldClass, value));
    if constexpr (requires { Wrapper::AfterRead(nullptr); })
        Wrapper::AfterRead(LoadField<System::Object*>(address));
}

template<class Wrapper>
void JsonReadWrapperArray(const SerializationCommand& command, CommandRunState& state)
{
    dynamic_array<typename Wrapper::Value> items(kMemTempAlloc);
    JsonTransferReader& reader = JsonReaderOf(state);
    reader.TransferArray(items, command.fieldName, command.metaFlags);
    if (!reader.LastReadFound())
        return;
    ManagedArrayRef& view = *state.arrayView;
    ResizeViewArray(view, command.valueClass, static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < view.length; ++i)
    {
        uint8_t* slot = ArrayElementAddress(view.array, i, sizeof(void*));
        StoreField(slot, JsonWrapperHolding<Wrapper>(LoadField<System::Object*>(slot), command.valueClass, items[size_t(i)]));
    }
    if constexpr (requires { Wrapper::AfterRead(nullptr); })
        for (int32_t i = 0; i < view.length; ++i)
            Wrapper::AfterRead(LoadField<System::Object*>(ArrayElementAddress(view.array, i, sizeof(void*))));
}

template<class T, uint32_t ExtraMeta = 0>
RowHandlers JsonWriteRow()
{
    return {&JsonWriteValue<T, ExtraMeta>, &JsonWriteValueArray<T, ExtraMeta>, &JsonWriteFixedBuffer<T, ExtraMeta>};
}

template<class T, uint32_t ExtraMeta = 0>
RowHandlers JsonReadRow()
{
    return {&JsonReadValue<T, ExtraMeta>, &JsonReadValueArray<T, ExtraMeta>, &JsonReadFixedBuffer<T, ExtraMeta>};
}

// Every row whose value is plain memory, by the native type it is transferred as.
template<template<class, uint32_t> class Row>
void FillJsonPlainRows(TableHandlers& handlers)
{
    handlers.rows[kRowInt32] = Row<int32_t, 0>::Make();
    handlers.rows[kRowBoolean] = Row<uint8_t, kMetaIntegerAsBoolean>::Make();
    handlers.rows[kRowSingle] = Row<float, 0>::Make();
    handlers.rows[kRowVector3] = Row<Vector3f, 0>::Make();
    handlers.rows[kRowVector3Int] = Row<Vector3Int, 0>::Make();
    handlers.rows[kRowVector2] = Row<Vector2f, 0>::Make();
    handlers.rows[kRowVector2Int] = Row<Vector2Int, 0>::Make();
    handlers.rows[kRowQuaternion] = Row<Quaternionf, 0>::Make();
    handlers.rows[kRowColor] = Row<ColorRGBAf, 0>::Make();
    handlers.rows[kRowBounds] = Row<AABB, 0>::Make();
    handlers.rows[kRowBoundsInt] = Row<BoundsInt, 0>::Make();
    handlers.rows[kRowByte] = Row<uint8_t, 0>::Make();
    handlers.rows[kRowInt16] = Row<int16_t, 0>::Make();
    handlers.rows[kRowInt64] = Row<int64_t, 0>::Make();
    handlers.rows[kRowChar] = Row<uint16_t, 0>::Make();
    handlers.rows[kRowVector4] = Row<Vector4f, 0>::Make();
    handlers.rows[kRowRect] = Row<Rectf, 0>::Make();
    handlers.rows[kRowRectInt] = Row<RectIntStorage, 0>::Make();
    handlers.rows[kRowMatrix4x4] = Row<Matrix4x4f, 0>::Make();
    handlers.rows[kRowColor32] = Row<ColorRGBA32, 0>::Make();
    handlers.rows[kRowLayerMask] = Row<BitField, 0>::Make();
    handlers.rows[kRowPropertyName] = Row<PropertyName, 0>::Make();
    handlers.rows[kRowSByte] = Row<int8_t, 0>::Make();
    handlers.rows[kRowUInt16] = Row<uint16_t, 0>::Make();
    handlers.rows[kRowUInt32] = Row<uint32_t, 0>::Make();
    handlers.rows[kRowUInt64] = Row<uint64_t, 0>::Make();
    handlers.rows[kRowDouble] = Row<double, 0>::Make();
}

template<class T, uint32_t ExtraMeta>
struct JsonWriteRowMaker
{
    static RowHandlers Make() { return JsonWriteRow<T, ExtraMeta>(); }
};

template<class T, uint32_t ExtraMeta>
struct JsonReadRowMaker
{
    static RowHandlers Make() { return JsonReadRow<T, ExtraMeta>(); }
};
} // namespace

void BuildJsonWriteTransferTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    FillJsonPlainRows<JsonWriteRowMaker>(handlers);
    handlers.rows[kRowString] = {&JsonWriteString, &JsonWriteStringArray, nullptr};
    handlers.rows[kRowAnimationCurve] = {&JsonWriteWrapper<JsonCurveWrapper>, &JsonWriteWrapperArray<JsonCurveWrapper>, nullptr};
    handlers.rows[kRowGradient] = {&JsonWriteWrapper<JsonGradientWrapper>, &JsonWriteWrapperArray<JsonGradientWrapper>, nullptr};
    handlers.rows[kRowRectOffset] = {&JsonWriteWrapper<JsonRectOffsetWrapper>, &JsonWriteWrapperArray<JsonRectOffsetWrapper>, nullptr};
    handlers.rows[kRowGUIStyle] = {&JsonWriteWrapper<JsonStyleWrapper>, &JsonWriteWrapperArray<JsonStyleWrapper>, nullptr};
    handlers.reference = {&JsonWriteReference, &JsonWriteReferenceArray, nullptr};
    handlers.callback = &JsonWriteCallback;
    handlers.array = &JsonWriteArray;
    handlers.nestedObject = &JsonWriteNestedObject;
    handlers.objectArrayElement = &JsonWriteObjectArrayElements;
    FillCommandTable(table, handlers);
}

void JsonTransferWriter::TransferManagedObject(System::Object* object, ManagedClass* klass, MonoScriptCache* scriptCache)
{
    RunJsonTransferCommands(kSerializationJsonWrite, this, object, klass, scriptCache);
}

void JsonTransferReader::TransferManagedObject(System::Object* object, ManagedClass* klass, MonoScriptCache* scriptCache)
{
    RunJsonTransferCommands(kSerializationJsonRead, this, object, klass, scriptCache);
}

void BuildJsonReadTransferTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    FillJsonPlainRows<JsonReadRowMaker>(handlers);
    handlers.rows[kRowString] = {&JsonReadString, &JsonReadStringArray, nullptr};
    handlers.rows[kRowAnimationCurve] = {&JsonReadWrapper<JsonCurveWrapper>, &JsonReadWrapperArray<JsonCurveWrapper>, nullptr};
    handlers.rows[kRowGradient] = {&JsonReadWrapper<JsonGradientWrapper>, &JsonReadWrapperArray<JsonGradientWrapper>, nullptr};
    handlers.rows[kRowRectOffset] = {&JsonReadWrapper<JsonRectOffsetWrapper>, &JsonReadWrapperArray<JsonRectOffsetWrapper>, nullptr};
    handlers.rows[kRowGUIStyle] = {&JsonReadWrapper<JsonStyleWrapper>, &JsonReadWrapperArray<JsonStyleWrapper>, nullptr};
    handlers.reference = {&JsonReadReference, &JsonReadReferenceArray, nullptr};
    handlers.callback = &JsonReadCallback;
    handlers.array = &JsonReadArray;
    handlers.nestedObject = &JsonReadNestedObject;
    handlers.objectArrayElement = &JsonReadObjectArrayElements;
    FillCommandTable(table, handlers);
}
