// The handlers of TypeTreeReadTransfer: every field is looked up by name in the stored tree, then
// by its former name when it has one; an absent field keeps its value, another stored type goes
// through its converter (none: the field keeps its value), and managed arrays whose length
// changed are replaced.
#include <cstring>
#include <utility>
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/scripting/fields/CommandTables.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/fields/ScriptFieldRows.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

namespace
{
constexpr const char* kAnyReference = "PPtr<$>";

// One stored value of width bytes (or through the converter) into address. False when absent.
bool ReadLeaf(TypeTreeReadTransfer& transfer, const char* name, const char* typeName, uint8_t* address, int32_t width)
{
    StoredValueConverter converter = nullptr;
    const StoredFieldMatch match = transfer.BeginTransfer(name, typeName, &converter, false);
    if (match == kStoredFieldAbsent)
        return false;
    if (match == kStoredFieldConvert)
    {
        if (converter != nullptr)
            converter(address, transfer);
    }
    else
        transfer.ReadStoredValue(address, size_t(width));
    transfer.EndTransfer();
    return true;
}

void ReadCompositeChildren(TypeTreeReadTransfer& transfer, const CompositeForm& form, uint8_t* address)
{
    for (int32_t i = 0; i < form.childCount; ++i)
    {
        if (form.childForm != nullptr)
        {
            const CompositeForm& child = *form.childForm;
            if (transfer.BeginTransfer(form.childNames[i], child.typeName, nullptr, true) == kStoredFieldAbsent)
                continue;
            ReadCompositeChildren(transfer, child, address + i * 4 * child.childCount);
            transfer.EndTransfer();
            continue;
        }
        const int32_t word = form.childCount == 16 ? MatrixMemoryIndex(i) : i;
        ReadLeaf(transfer, form.childNames[i], form.childType, address + 4 * word, 4);
    }
}

// Reads a "string" field into text. False when absent.
bool ReadText(TypeTreeReadTransfer& transfer, const char* name, core::string& text)
{
    return TransferString(transfer, text, name);
}

// One value (or array element) of a row into address. False when the stored data lacks it.
template<int32_t Row>
bool ReadRowValue(TypeTreeReadTransfer& transfer, const char* name, uint8_t* address)
{
    const ScriptFieldRowInfo& row = GetScriptFieldRow(Row);
    if constexpr (Row == kRowString)
    {
        core::string text(kMemTempAlloc);
        if (!ReadText(transfer, name, text))
            return false;
        StoreField(address, NewManagedStringWithLength(text.data(), static_cast<int32_t>(text.size())));
        return true;
    }
    else if constexpr (Row == kRowPropertyName)
    {
        if (transfer.BeginTransfer(name, "string", nullptr, true) == kStoredFieldAbsent)
            return false;
        core::string text(kMemTempAlloc);
        StoreField(address, ReadText(transfer, "id", text) ? ParsePropertyNameId(text.c_str()) : 0);
        transfer.EndTransfer();
        return true;
    }
    else if (row.form != nullptr)
    {
        if (transfer.BeginTransfer(name, row.typeName, nullptr, true) == kStoredFieldAbsent)
            return false;
        ReadCompositeChildren(transfer, *row.form, address);
        transfer.EndTransfer();
        return true;
    }
    else
    {
        const bool read = ReadLeaf(transfer, name, row.typeName, address, row.size);
        // A stored byte other than 0 or 1 would be an invalid bool in managed memory.
        if constexpr (Row == kRowBoolean)
            *address = *address != 0 ? 1 : 0;
        return read;
    }
}

template<int32_t Row>
void ReadSingle(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    if (!ReadRowValue<Row>(transfer, command.fieldName, address) && command.formerName != nullptr)
        ReadRowValue<Row>(transfer, command.formerName, address);
}

// Opens the stored "vector" and its "Array"; false (nothing open) when absent.
bool BeginStoredArray(TypeTreeReadTransfer& transfer, const char* name, const char* typeName, int32_t& count)
{
    if (transfer.BeginTransfer(name, typeName, nullptr, true) == kStoredFieldAbsent)
        return false;
    if (!transfer.BeginArrayTransfer("Array", "Array", count))
    {
        transfer.EndTransfer();
        return false;
    }
    if (!IsStoredCountPlausible(transfer, count, 1, name))
        count = 0;
    return true;
}

// The command's stored array under its name, else under its former name.
bool BeginStoredFieldArray(TypeTreeReadTransfer& transfer, const SerializationCommand& command, const char* typeName, int32_t& count)
{
    return BeginStoredArray(transfer, command.fieldName, typeName, count) ||
           (command.formerName != nullptr && BeginStoredArray(transfer, command.formerName, typeName, count));
}

void EndStoredArray(TypeTreeReadTransfer& transfer)
{
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
}

// Opens the command's stored array and sizes the view's array to its count; null when absent.
ManagedArrayRef* BeginStoredViewArray(TypeTreeReadTransfer& transfer, const SerializationCommand& command, const CommandRunState& state,
                                       const char* typeName)
{
    int32_t count = 0;
    if (!BeginStoredFieldArray(transfer, command, typeName, count))
        return nullptr;
    ResizeViewArray(*state.arrayView, command.valueClass, count);
    return state.arrayView;
}

template<int32_t Row>
void ReadArray(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    const ManagedArrayRef* view = BeginStoredViewArray(transfer, command, state, "vector");
    if (view == nullptr)
        return;
    const int32_t size = ManagedClassValueSize(command.valueClass);
    for (int32_t i = 0; i < view->length; ++i)
    {
        // A reused array holds the stored elements only: one that cannot be read or converted is
        // a default value, not what the array held before.
        uint8_t* element = ArrayElementAddress(view->array, i, size);
        std::memset(element, 0, size_t(size));
        ReadRowValue<Row>(transfer, "data", element);
    }
    EndStoredArray(transfer);
}

template<int32_t Row>
void ReadFixedBuffer(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    int32_t count = 0;
    if (!BeginStoredFieldArray(transfer, command, "vector", count))
        return;
    const int32_t size = GetScriptFieldRow(Row).size;
    const int32_t capacity = ManagedClassValueSize(command.valueClass) / size;
    uint8_t* buffer = state.FieldAddress(command.fieldOffset);
    uint64_t dropped = 0;
    for (int32_t i = 0; i < count; ++i)
        ReadRowValue<Row>(transfer, "data", i < capacity ? buffer + i * size : reinterpret_cast<uint8_t*>(&dropped));
    EndStoredArray(transfer);
}

System::Object* ReadReferenceObject(TypeTreeReadTransfer& transfer, const char* name, bool& read)
{
    read = transfer.BeginTransfer(name, kAnyReference, nullptr, true) != kStoredFieldAbsent;
    if (!read)
        return nullptr;
    InstanceID id = 0;
    TransferInstanceID(transfer, id, kReferenceMetaFlags);
    transfer.EndTransfer();
    return GetManagedObjectForFieldReference(id, transfer.GetFlags());
}

void ReadReference(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    bool read = false;
    System::Object* object = ReadReferenceObject(transfer, command.fieldName, read);
    if (!read && command.formerName != nullptr)
        object = ReadReferenceObject(transfer, command.formerName, read);
    if (read)
        StoreField(state.FieldAddress(command.fieldOffset), object);
}

void ReadReferenceArray(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    const ManagedArrayRef* view = BeginStoredViewArray(transfer, command, state, "vector");
    if (view == nullptr)
        return;
    for (int32_t i = 0; i < view->length; ++i)
    {
        bool read = false;
        StoreField(ArrayElementAddress(view->array, i, sizeof(void*)), ReadReferenceObject(transfer, "data", read));
    }
    EndStoredArray(transfer);
}

void ReadCallback(const SerializationCommand& command, CommandRunState& state)
{
    if (command.afterDeserialize && (state.GetTransfer<TypeTreeReadTransfer>().GetFlags() & kTransferCloneRead) == 0)
        InvokeSerializationCallback(command, state);
}

void ReadArrayField(const SerializationCommand& command, CommandRunState& state)
{
    ArrayFieldAccess access;
    access.Setup(command, state);
    ManagedArrayRef view = access.GetArray();
    RunElementHandler(command, state, view);
    // A field that held no array and was not read stays as it was.
    if (view.length >= 0)
        access.Store(view);
}

void ReadNestedObject(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    const SerializationCommand* first = TakeNestedCommands(command, state);
    CommandRunState nested = NestedObjectState(command, state);
    if (transfer.BeginTransfer(command.fieldName, command.typeName, nullptr, true) == kStoredFieldAbsent &&
        (command.formerName == nullptr || transfer.BeginTransfer(command.formerName, command.typeName, nullptr, true) == kStoredFieldAbsent))
        return;
    RunNestedCommands(first, command.nestedCount, nested, state.transfer);
    transfer.EndTransfer();
}

void ReadObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    const SerializationCommand* first = TakeNestedCommands(command, state);
    const char* elementName = command.elementClassName ? command.elementClassName : "Generic Mono";
    const ManagedArrayRef* view = BeginStoredViewArray(transfer, command, state, elementName);
    if (view == nullptr)
        return;
    const int32_t count = view->length;
    for (int32_t i = 0; i < count; ++i)
    {
        CommandRunState element = ObjectArrayElementState(command, state, view->array, i);
        if (transfer.BeginTransfer("data", elementName, nullptr, true) == kStoredFieldAbsent)
            continue;
        RunNestedCommands(first, command.nestedCount, element, state.transfer);
        transfer.EndTransfer();
    }
    EndStoredArray(transfer);
}

// Wrapper fields: a stored value replaces the whole value behind the wrapper (members missing from
// it take the defaults); an absent one changes nothing. A field is found whatever its stored type
// name (lenient); array elements are looked up by type like any element.
template<class Value>
bool ReadWrapperValue(TypeTreeReadTransfer& transfer, const char* name, uint8_t* slot, ManagedClass* klass, bool lenient)
{
    StoredValueConverter converter = nullptr;
    const StoredFieldMatch match = transfer.BeginTransfer(name, Value::GetTypeString(), &converter, lenient);
    if (match == kStoredFieldAbsent)
        return false;
    // A value stored as another type has no conversion: the field keeps its value.
    if (match != kStoredFieldConvert)
    {
        Value value{};
        value.Transfer(transfer);
        WrapperField<Value>::CopyNativeToWrapper(slot, klass, value);
        WrapperField<Value>::AfterRead(LoadField<System::Object*>(slot));
    }
    transfer.EndTransfer();
    return true;
}

template<class Value>
void ReadWrapper(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    uint8_t* slot = state.FieldAddress(command.fieldOffset);
    if (!ReadWrapperValue<Value>(transfer, command.fieldName, slot, command.fieldClass, true) && command.formerName != nullptr)
        ReadWrapperValue<Value>(transfer, command.formerName, slot, command.fieldClass, true);
}

template<class Value>
void ReadWrapperArray(const SerializationCommand& command, CommandRunState& state)
{
    TypeTreeReadTransfer& transfer = state.GetTransfer<TypeTreeReadTransfer>();
    const ManagedArrayRef* view = BeginStoredViewArray(transfer, command, state, "vector");
    if (view == nullptr)
        return;
    for (int32_t i = 0; i < view->length; ++i)
        ReadWrapperValue<Value>(transfer, "data", ArrayElementAddress(view->array, i, sizeof(void*)), command.valueClass, false);
    EndStoredArray(transfer);
}

template<int32_t Row>
RowHandlers ReadRow()
{
    return {&ReadSingle<Row>, &ReadArray<Row>, &ReadFixedBuffer<Row>};
}

template<int32_t... Rows>
void FillReadRows(TableHandlers& handlers, std::integer_sequence<int32_t, Rows...>)
{
    ((handlers.rows[Rows] = ReadRow<Rows>()), ...);
}
} // namespace

void BuildTypeTreeReadCommandTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    FillReadRows(handlers, std::integer_sequence<int32_t, kRowInt32, kRowBoolean, kRowSingle, kRowString, kRowVector3, kRowVector3Int, kRowVector2,
                                            kRowVector2Int, kRowQuaternion, kRowColor, kRowBounds, kRowBoundsInt, kRowByte, kRowInt16, kRowInt64,
                                            kRowChar, kRowVector4, kRowRect, kRowRectInt, kRowMatrix4x4, kRowColor32, kRowLayerMask,
                                            kRowPropertyName, kRowSByte, kRowUInt16, kRowUInt32, kRowUInt64, kRowDouble>{});
    handlers.rows[kRowAnimationCurve] = {&ReadWrapper<AnimationCurveFieldValue>, &ReadWrapperArray<AnimationCurveFieldValue>, nullptr};
    handlers.rows[kRowGradient] = {&ReadWrapper<Gradient>, &ReadWrapperArray<Gradient>, nullptr};
    handlers.rows[kRowRectOffset] = {&ReadWrapper<RectOffsetFieldValue>, &ReadWrapperArray<RectOffsetFieldValue>, nullptr};
    handlers.rows[kRowGUIStyle] = {&ReadWrapper<GUIStyleFieldValue>, &ReadWrapperArray<GUIStyleFieldValue>, nullptr};
    handlers.reference = {&ReadReference, &ReadReferenceArray, nullptr};
    handlers.callback = &ReadCallback;
    handlers.array = &ReadArrayField;
    handlers.nestedObject = &ReadNestedObject;
    handlers.objectArrayElement = &ReadObjectArrayElements;
    FillCommandTable(table, handlers);
}
