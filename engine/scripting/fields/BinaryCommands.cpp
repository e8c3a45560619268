// The handlers of BinaryWriteTransfer and BinaryReadTransfer: the binary layout of a script
// object's fields, and what reading does to the managed object.
#include "engine/scripting/fields/CommandTables.h"

#include <cstring>
#include "engine/core/text/StringFormat.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/fields/ScriptFieldRows.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"

namespace
{
// Least stored bytes of one string or reference element.
constexpr size_t kMinStringBytes = 4;
constexpr size_t kReferenceBytes = 12;
// Most stored strings are short ASCII text: up to this many units they go straight between the
// stream and the managed string, without the general converter and a text copy in between.
constexpr int32_t kShortStringUnits = 256;

// Matrix4x4 values: the stream holds rows, memory columns.
void MatrixToStream(const uint8_t* memory, float* stream)
{
    for (int32_t i = 0; i < 16; ++i)
        memcpy(&stream[i], memory + 4 * MatrixMemoryIndex(i), 4);
}
void MatrixFromStream(const float* stream, uint8_t* memory)
{
    for (int32_t i = 0; i < 16; ++i)
        memcpy(memory + 4 * MatrixMemoryIndex(i), &stream[i], 4);
}

int32_t FixedBufferCapacity(const SerializationCommand& command, int32_t elementSize)
{
    return ManagedClassValueSize(command.valueClass) / elementSize;
}

void WriteString(BinaryWriteTransfer& transfer, const core::string& text)
{
    int32_t length = static_cast<int32_t>(text.size());
    transfer.GetWriter().Write(length);
    transfer.TransferBytes(const_cast<char*>(text.data()), text.size());
    transfer.Align();
}

void WriteManagedString(BinaryWriteTransfer& transfer, System::String* string)
{
    const int32_t length = string != nullptr ? ManagedStringLength(string) : 0;
    if (length <= kShortStringUnits)
    {
        const char16_t* units = length > 0 ? ManagedStringChars(string) : nullptr;
        char bytes[kShortStringUnits];
        char16_t seen = 0;
        for (int32_t i = 0; i < length; ++i)
        {
            seen |= units[i];
            bytes[i] = char(units[i]);
        }
        if (seen < 0x80)
        {
            transfer.GetWriter().Write(length);
            transfer.TransferBytes(bytes, size_t(length));
            transfer.Align();
            return;
        }
    }
    WriteString(transfer, ManagedStringToCoreString(string));
}

// The stored length of a string; -1 (logged, the read failed) when it does not fit the bytes left.
int32_t ReadStringLength(BinaryReadTransfer& transfer, const char* name)
{
    int32_t length = 0;
    transfer.GetReader().Read(length);
    return IsStoredCountPlausible(transfer, length, 1, name) ? length : -1;
}

// False (the read failed, logged) for a length that does not fit the bytes left.
bool ReadString(BinaryReadTransfer& transfer, core::string& text, const char* name)
{
    const int32_t length = ReadStringLength(transfer, name);
    text.Resize(size_t(length > 0 ? length : 0));
    if (length > 0)
        transfer.TransferBytes(text.MutableData(), size_t(length));
    transfer.Align();
    return length >= 0;
}

int32_t ReadCount(BinaryReadTransfer& transfer, size_t minElementBytes, const char* name)
{
    int32_t count = 0;
    transfer.GetReader().Read(count);
    return IsStoredCountPlausible(transfer, count, minElementBytes, name) ? count : 0;
}

// Reads an array's stored count and sizes the view's array to it.
ManagedArrayRef& ReadViewLength(BinaryReadTransfer& transfer, const SerializationCommand& command, const CommandRunState& state, size_t minElementBytes)
{
    ManagedArrayRef& view = *state.arrayView;
    ResizeViewArray(view, command.valueClass, ReadCount(transfer, minElementBytes, command.fieldName));
    return view;
}

System::String* NewString(const core::string& text)
{
    return NewManagedStringWithLength(text.data(), static_cast<int32_t>(text.size()));
}

// True when the managed string holds exactly the ASCII bytes.
bool ManagedStringEqualsAscii(System::String* string, const char* bytes, int32_t count)
{
    if (string == nullptr || ManagedStringLength(string) != count)
        return false;
    const char16_t* units = ManagedStringChars(string);
    char16_t differs = 0;
    for (int32_t i = 0; i < count; ++i)
        differs |= char16_t(units[i] ^ char16_t(bytes[i]));
    return differs == 0;
}

// A stored string as a managed string; empty when its length does not fit the bytes left.
// Strings are immutable, so a current value equal to the stored text is kept: re-reading an
// object then makes no garbage.
System::String* ReadManagedString(BinaryReadTransfer& transfer, const char* name, System::String* current)
{
    const int32_t length = ReadStringLength(transfer, name);
    if (length > kShortStringUnits)
    {
        core::string text(kMemTempAlloc);
        text.Resize(size_t(length));
        transfer.TransferBytes(text.MutableData(), size_t(length));
        transfer.Align();
        return NewString(text);
    }
    const int32_t count = length > 0 ? length : 0;
    char bytes[kShortStringUnits];
    transfer.TransferBytes(bytes, size_t(count));
    transfer.Align();
    uint8_t seen = 0;
    for (int32_t i = 0; i < count; ++i)
        seen |= uint8_t(bytes[i]);
    if (count == 0 || seen >= 0x80)
        return NewManagedStringWithLength(bytes, count);
    if (ManagedStringEqualsAscii(current, bytes, count))
        return current;
    Ref<System::String> string = System::String::Allocate(count);
    char16_t* units = string->MutableChars();
    for (int32_t i = 0; i < count; ++i)
        units[i] = char16_t(bytes[i]);
    return string.Get();
}

// The commands of a run, copied along with its first.
void SkipRunCommands(const SerializationCommand& command, CommandRunState& state)
{
    state.cursor->next += command.runCount;
    state.cursor->remaining = static_cast<int32_t>(state.cursor->end - state.cursor->next);
}

// --- Writing.

template<int32_t Size, bool AlignAfter, bool Matrix>
void WriteValue(const SerializationCommand& command, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const uint8_t* address = state.FieldAddress(command.fieldOffset);
    if constexpr (Matrix)
    {
        float stream[16];
        MatrixToStream(address, stream);
        transfer.TransferBytes(stream, sizeof(stream));
    }
    else if (command.runBytes > 0)
    {
        transfer.TransferBytes(const_cast<uint8_t*>(address), size_t(command.runBytes));
        SkipRunCommands(command, state);
    }
    else
        transfer.TransferBytes(const_cast<uint8_t*>(address), Size);
    if constexpr (AlignAfter)
        transfer.Align();
}

template<int32_t Size, bool AlignAfter, bool Matrix>
void WriteValueArray(const SerializationCommand&, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    transfer.GetWriter().Write(view.length);
    if constexpr (Matrix)
    {
        for (int32_t i = 0; i < view.length; ++i)
        {
            float stream[16];
            MatrixToStream(ArrayElementAddress(view.array, i, Size), stream);
            transfer.TransferBytes(stream, sizeof(stream));
        }
    }
    else if (view.length > 0)
        transfer.TransferBytes(ArrayElementAddress(view.array, 0, Size), size_t(view.length) * Size);
    transfer.Align();
}

template<int32_t Size, bool AlignAfter>
void WriteFixedBuffer(const SerializationCommand& command, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const int32_t capacity = FixedBufferCapacity(command, Size);
    transfer.GetWriter().Write(capacity);
    transfer.TransferBytes(state.FieldAddress(command.fieldOffset), size_t(capacity) * Size);
    transfer.Align();
    if constexpr (AlignAfter)
        transfer.Align();
}

void WriteStringValue(const SerializationCommand& command, CommandRunState& state)
{
    WriteManagedString(state.GetTransfer<BinaryWriteTransfer>(), LoadField<System::String*>(state.FieldAddress(command.fieldOffset)));
}

void WriteStringArray(const SerializationCommand&, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    transfer.GetWriter().Write(view.length);
    for (int32_t i = 0; i < view.length; ++i)
        WriteManagedString(transfer, LoadField<System::String*>(ArrayElementAddress(view.array, i, sizeof(void*))));
    transfer.Align();
}

void WritePropertyName(const SerializationCommand& command, CommandRunState& state)
{
    WriteString(state.GetTransfer<BinaryWriteTransfer>(), IntToString(LoadField<int32_t>(state.FieldAddress(command.fieldOffset))));
}

void WritePropertyNameArray(const SerializationCommand&, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    transfer.GetWriter().Write(view.length);
    for (int32_t i = 0; i < view.length; ++i)
        WriteString(transfer, IntToString(LoadField<int32_t>(ArrayElementAddress(view.array, i, 4))));
    transfer.Align();
}

void WriteReferenceID(BinaryWriteTransfer& transfer, System::Object* object)
{
    InstanceID id = InstanceIDOfManagedObject(object);
    TransferInstanceID(transfer, id, kReferenceMetaFlags);
}

void WriteReference(const SerializationCommand& command, CommandRunState& state)
{
    WriteReferenceID(state.GetTransfer<BinaryWriteTransfer>(), LoadField<System::Object*>(state.FieldAddress(command.fieldOffset)));
}

void WriteReferenceArray(const SerializationCommand&, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    transfer.GetWriter().Write(view.length);
    for (int32_t i = 0; i < view.length; ++i)
        WriteReferenceID(transfer, LoadField<System::Object*>(ArrayElementAddress(view.array, i, sizeof(void*))));
    transfer.Align();
}

void WriteArray(const SerializationCommand& command, CommandRunState& state)
{
    ArrayFieldAccess access;
    access.Setup(command, state);
    ManagedArrayRef view = access.GetArrayOrEmpty();
    RunElementHandler(command, state, view);
}

void WriteObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const ManagedArrayRef view = *state.arrayView;
    transfer.GetWriter().Write(view.length);
    const SerializationCommand* nested = TakeNestedCommands(command, state);
    for (int32_t i = 0; i < view.length; ++i)
    {
        CommandRunState element = ObjectArrayElementState(command, state, view.array, i);
        RunNestedCommands(nested, command.nestedCount, element, state.transfer);
    }
}

void TransferNestedObject(const SerializationCommand& command, CommandRunState& state)
{
    CommandRunState nested = NestedObjectState(command, state);
    const SerializationCommand* first = TakeNestedCommands(command, state);
    RunNestedCommands(first, command.nestedCount, nested, state.transfer);
}

void WriteCallback(const SerializationCommand& command, CommandRunState& state)
{
    if (command.beforeSerialize && (state.GetTransfer<BinaryWriteTransfer>().GetFlags() & kTransferCloneRead) == 0)
        InvokeSerializationCallback(command, state);
}

// --- Reading.

template<int32_t Size, bool AlignAfter, bool Matrix>
void ReadValue(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    if constexpr (Matrix)
    {
        float stream[16];
        transfer.TransferBytes(stream, sizeof(stream));
        MatrixFromStream(stream, address);
    }
    // A run cut short by the end of the data is read field by field, as each field fails alone.
    else if (command.runBytes > 0 && transfer.RemainingBytes() >= size_t(command.runBytes))
    {
        transfer.TransferBytes(address, size_t(command.runBytes));
        SkipRunCommands(command, state);
    }
    else
        transfer.TransferBytes(address, Size);
    if constexpr (AlignAfter)
        transfer.Align();
}

template<int32_t Size, bool AlignAfter, bool Matrix>
void ReadValueArray(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    const ManagedArrayRef& view = ReadViewLength(transfer, command, state, Size);
    const int32_t count = view.length;
    if constexpr (Matrix)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            float stream[16];
            transfer.TransferBytes(stream, sizeof(stream));
            MatrixFromStream(stream, ArrayElementAddress(view.array, i, Size));
        }
    }
    else if (count > 0)
        transfer.TransferBytes(ArrayElementAddress(view.array, 0, Size), size_t(count) * Size);
    transfer.Align();
}

template<int32_t Size, bool AlignAfter>
void ReadFixedBuffer(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    const int32_t count = ReadCount(transfer, Size, command.fieldName);
    const int32_t capacity = FixedBufferCapacity(command, Size);
    const int32_t kept = count < capacity ? count : capacity;
    transfer.TransferBytes(state.FieldAddress(command.fieldOffset), size_t(kept) * Size);
    if (count > kept)
        transfer.TransferTypelessData(size_t(count - kept) * Size, nullptr);
    transfer.Align();
    if constexpr (AlignAfter)
        transfer.Align();
}

// A stored Boolean byte other than 0 or 1 would be an invalid bool in managed memory.
void NormalizeBooleans(uint8_t* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        values[i] = values[i] != 0 ? 1 : 0;
}

void ReadBoolean(const SerializationCommand& command, CommandRunState& state)
{
    ReadValue<1, true, false>(command, state);
    NormalizeBooleans(state.FieldAddress(command.fieldOffset), 1);
}

void ReadBooleanArray(const SerializationCommand& command, CommandRunState& state)
{
    ReadValueArray<1, true, false>(command, state);
    if (state.arrayView->length > 0)
        NormalizeBooleans(ArrayElementAddress(state.arrayView->array, 0, 1), state.arrayView->length);
}

void ReadBooleanFixedBuffer(const SerializationCommand& command, CommandRunState& state)
{
    ReadFixedBuffer<1, true>(command, state);
    NormalizeBooleans(state.FieldAddress(command.fieldOffset), FixedBufferCapacity(command, 1));
}

void ReadStringValue(const SerializationCommand& command, CommandRunState& state)
{
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    StoreField(address, ReadManagedString(state.GetTransfer<BinaryReadTransfer>(), command.fieldName, LoadField<System::String*>(address)));
}

// A stored string array, each element stored as what fromText makes of its text.
template<class FromText>
void ReadTextArray(const SerializationCommand& command, CommandRunState& state, FromText fromText)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    const ManagedArrayRef& view = ReadViewLength(transfer, command, state, kMinStringBytes);
    core::string text(kMemTempAlloc);
    for (int32_t i = 0; i < view.length; ++i)
    {
        ReadString(transfer, text, command.fieldName);
        const auto element = fromText(text);
        StoreField(ArrayElementAddress(view.array, i, sizeof(element)), element);
    }
    transfer.Align();
}

void ReadStringArray(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    const ManagedArrayRef& view = ReadViewLength(transfer, command, state, kMinStringBytes);
    for (int32_t i = 0; i < view.length; ++i)
    {
        uint8_t* address = ArrayElementAddress(view.array, i, sizeof(void*));
        StoreField(address, ReadManagedString(transfer, command.fieldName, LoadField<System::String*>(address)));
    }
    transfer.Align();
}

void ReadPropertyName(const SerializationCommand& command, CommandRunState& state)
{
    core::string text(kMemTempAlloc);
    ReadString(state.GetTransfer<BinaryReadTransfer>(), text, command.fieldName);
    StoreField(state.FieldAddress(command.fieldOffset), ParsePropertyNameId(text.c_str()));
}

void ReadPropertyNameArray(const SerializationCommand& command, CommandRunState& state)
{
    ReadTextArray(command, state, [](const core::string& text) { return ParsePropertyNameId(text.c_str()); });
}

System::Object* ReadReferenceObject(BinaryReadTransfer& transfer)
{
    InstanceID id = 0;
    TransferInstanceID(transfer, id, kReferenceMetaFlags);
    return GetManagedObjectForFieldReference(id, transfer.GetFlags());
}

void ReadReference(const SerializationCommand& command, CommandRunState& state)
{
    StoreField(state.FieldAddress(command.fieldOffset), ReadReferenceObject(state.GetTransfer<BinaryReadTransfer>()));
}

void ReadReferenceArray(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    const ManagedArrayRef& view = ReadViewLength(transfer, command, state, kReferenceBytes);
    for (int32_t i = 0; i < view.length; ++i)
        StoreField(ArrayElementAddress(view.array, i, sizeof(void*)), ReadReferenceObject(transfer));
    transfer.Align();
}

void ReadArray(const SerializationCommand& command, CommandRunState& state)
{
    ArrayFieldAccess access;
    access.Setup(command, state);
    ManagedArrayRef view = access.GetArray();
    RunElementHandler(command, state, view);
    access.Store(view);
}

void ReadCallback(const SerializationCommand& command, CommandRunState& state)
{
    if (command.afterDeserialize && (state.GetTransfer<BinaryReadTransfer>().GetFlags() & kTransferCloneRead) == 0)
        InvokeSerializationCallback(command, state);
}

void ReadObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    const SerializationCommand* nested = TakeNestedCommands(command, state);
    // Counted as one byte an element even for classes that store nothing, so that no count
    // allocates more elements than the data has bytes.
    const ManagedArrayRef& view = ReadViewLength(transfer, command, state, 1);
    const int32_t count = view.length;
    for (int32_t i = 0; i < count; ++i)
    {
        CommandRunState element = ObjectArrayElementState(command, state, view.array, i);
        RunNestedCommands(nested, command.nestedCount, element, state.transfer);
    }
}

// --- Wrapper fields: the native value behind the wrapper (WrapperFields.h).

template<class Value>
void WriteWrapper(const SerializationCommand& command, CommandRunState& state)
{
    Value value = WrapperField<Value>::CopyWrapperToNative(LoadField<System::Object*>(state.FieldAddress(command.fieldOffset)));
    state.GetTransfer<BinaryWriteTransfer>().Transfer(value, command.fieldName, command.metaFlags);
}

template<class Value>
void WriteWrapperArray(const SerializationCommand&, CommandRunState& state)
{
    BinaryWriteTransfer& transfer = state.GetTransfer<BinaryWriteTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    transfer.GetWriter().Write(view.length);
    for (int32_t i = 0; i < view.length; ++i)
    {
        Value value = WrapperField<Value>::CopyWrapperToNative(LoadField<System::Object*>(ArrayElementAddress(view.array, i, sizeof(void*))));
        transfer.Transfer(value, "data");
    }
    transfer.Align();
}

template<class Value>
void ReadWrapper(const SerializationCommand& command, CommandRunState& state)
{
    Value value{};
    state.GetTransfer<BinaryReadTransfer>().Transfer(value, command.fieldName, command.metaFlags);
    uint8_t* slot = state.FieldAddress(command.fieldOffset);
    WrapperField<Value>::CopyNativeToWrapper(slot, command.fieldClass, value);
    WrapperField<Value>::AfterRead(LoadField<System::Object*>(slot));
}

template<class Value>
void ReadWrapperArray(const SerializationCommand& command, CommandRunState& state)
{
    BinaryReadTransfer& transfer = state.GetTransfer<BinaryReadTransfer>();
    // Every stored value takes at least four bytes.
    const ManagedArrayRef& view = ReadViewLength(transfer, command, state, 4);
    for (int32_t i = 0; i < view.length; ++i)
    {
        Value value{};
        transfer.Transfer(value, "data");
        WrapperField<Value>::CopyNativeToWrapper(ArrayElementAddress(view.array, i, sizeof(void*)), command.valueClass, value);
    }
    transfer.Align();
    for (int32_t i = 0; i < view.length; ++i)
        WrapperField<Value>::AfterRead(LoadField<System::Object*>(ArrayElementAddress(view.array, i, sizeof(void*))));
}

template<int32_t Size, bool AlignAfter = false, bool Matrix = false>
RowHandlers WriteRow()
{
    return {&WriteValue<Size, AlignAfter, Matrix>, &WriteValueArray<Size, AlignAfter, Matrix>, &WriteFixedBuffer<Size, AlignAfter>};
}

template<int32_t Size, bool AlignAfter = false, bool Matrix = false>
RowHandlers ReadRow()
{
    return {&ReadValue<Size, AlignAfter, Matrix>, &ReadValueArray<Size, AlignAfter, Matrix>, &ReadFixedBuffer<Size, AlignAfter>};
}

// Every row whose single value is a block of memory, by its size and alignment. Values with
// nothing stored after them copy as they are, so runs of them copy at once.
template<class Make>
void FillPlainRows(TableHandlers& handlers, Make make)
{
    auto fill = [&]<int32_t Size, bool AlignAfter, bool Matrix>(int32_t row) {
        make.template operator()<Size, AlignAfter, Matrix>(handlers.rows[row]);
        handlers.plainBytes[row] = AlignAfter || Matrix ? 0 : Size;
    };
    fill.template operator()<4, false, false>(kRowInt32);
    fill.template operator()<1, true, false>(kRowBoolean);
    fill.template operator()<4, false, false>(kRowSingle);
    fill.template operator()<12, false, false>(kRowVector3);
    fill.template operator()<12, false, false>(kRowVector3Int);
    fill.template operator()<8, false, false>(kRowVector2);
    fill.template operator()<8, false, false>(kRowVector2Int);
    fill.template operator()<16, false, false>(kRowQuaternion);
    fill.template operator()<16, false, false>(kRowColor);
    fill.template operator()<24, false, false>(kRowBounds);
    fill.template operator()<24, false, false>(kRowBoundsInt);
    fill.template operator()<1, true, false>(kRowByte);
    fill.template operator()<2, true, false>(kRowInt16);
    fill.template operator()<8, false, false>(kRowInt64);
    fill.template operator()<2, true, false>(kRowChar);
    fill.template operator()<16, false, false>(kRowVector4);
    fill.template operator()<16, false, false>(kRowRect);
    fill.template operator()<16, false, false>(kRowRectInt);
    fill.template operator()<64, false, true>(kRowMatrix4x4);
    fill.template operator()<4, false, false>(kRowColor32);
    fill.template operator()<4, false, false>(kRowLayerMask);
    fill.template operator()<1, true, false>(kRowSByte);
    fill.template operator()<2, true, false>(kRowUInt16);
    fill.template operator()<4, false, false>(kRowUInt32);
    fill.template operator()<8, false, false>(kRowUInt64);
    fill.template operator()<8, false, false>(kRowDouble);
}
} // namespace

void BuildBinaryWriteCommandTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    FillPlainRows(handlers, []<int32_t Size, bool AlignAfter, bool Matrix>(RowHandlers& row) { row = WriteRow<Size, AlignAfter, Matrix>(); });
    handlers.rows[kRowString] = {&WriteStringValue, &WriteStringArray, nullptr};
    handlers.rows[kRowPropertyName] = {&WritePropertyName, &WritePropertyNameArray, nullptr};
    handlers.rows[kRowAnimationCurve] = {&WriteWrapper<AnimationCurveFieldValue>, &WriteWrapperArray<AnimationCurveFieldValue>, nullptr};
    handlers.rows[kRowGradient] = {&WriteWrapper<Gradient>, &WriteWrapperArray<Gradient>, nullptr};
    handlers.rows[kRowRectOffset] = {&WriteWrapper<RectOffsetFieldValue>, &WriteWrapperArray<RectOffsetFieldValue>, nullptr};
    handlers.rows[kRowGUIStyle] = {&WriteWrapper<GUIStyleFieldValue>, &WriteWrapperArray<GUIStyleFieldValue>, nullptr};
    handlers.reference = {&WriteReference, &WriteReferenceArray, nullptr};
    handlers.callback = &WriteCallback;
    handlers.array = &WriteArray;
    handlers.nestedObject = &TransferNestedObject;
    handlers.objectArrayElement = &WriteObjectArrayElements;
    FillCommandTable(table, handlers);
}

void BuildBinaryReadCommandTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    FillPlainRows(handlers, []<int32_t Size, bool AlignAfter, bool Matrix>(RowHandlers& row) { row = ReadRow<Size, AlignAfter, Matrix>(); });
    handlers.rows[kRowBoolean] = {&ReadBoolean, &ReadBooleanArray, &ReadBooleanFixedBuffer};
    handlers.rows[kRowString] = {&ReadStringValue, &ReadStringArray, nullptr};
    handlers.rows[kRowPropertyName] = {&ReadPropertyName, &ReadPropertyNameArray, nullptr};
    handlers.rows[kRowAnimationCurve] = {&ReadWrapper<AnimationCurveFieldValue>, &ReadWrapperArray<AnimationCurveFieldValue>, nullptr};
    handlers.rows[kRowGradient] = {&ReadWrapper<Gradient>, &ReadWrapperArray<Gradient>, nullptr};
    handlers.rows[kRowRectOffset] = {&ReadWrapper<RectOffsetFieldValue>, &ReadWrapperArray<RectOffsetFieldValue>, nullptr};
    handlers.rows[kRowGUIStyle] = {&ReadWrapper<GUIStyleFieldValue>, &ReadWrapperArray<GUIStyleFieldValue>, nullptr};
    handlers.reference = {&ReadReference, &ReadReferenceArray, nullptr};
    handlers.callback = &ReadCallback;
    handlers.array = &ReadArray;
    handlers.nestedObject = &TransferNestedObject;
    handlers.objectArrayElement = &ReadObjectArrayElements;
    FillCommandTable(table, handlers);
}
