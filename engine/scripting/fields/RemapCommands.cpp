// The handlers of PPtrRemapTransfer: every object reference of the script's data goes through the
// remapping functor and, where the pass writes back, the result is stored in the managed field.
// Rows that hold no reference do nothing, except that a null curve, gradient or offset field gets
// a default instance; a style's background and font references are remapped in its native record.
#include "engine/objects/PPtr.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/fields/CommandTables.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/fields/ScriptFieldRows.h"
#include "engine/scripting/fields/WrapperFields.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/serialize/PPtrRemapTransfer.h"

namespace
{
bool WritesBack(const PPtrRemapTransfer& transfer)
{
    return transfer.IsWritingBack();
}

class PushedMetaFlags
{
public:
    PushedMetaFlags(PPtrRemapTransfer& transfer, uint32_t flags) : m_Transfer(transfer), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlag(flags);
    }
    ~PushedMetaFlags()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlag();
    }
    PushedMetaFlags(const PushedMetaFlags&) = delete;
    PushedMetaFlags& operator=(const PushedMetaFlags&) = delete;

private:
    PPtrRemapTransfer& m_Transfer;
    bool m_Pushed;
};

void Nothing(const SerializationCommand&, CommandRunState&) {}

System::Object* Remap(PPtrRemapTransfer& transfer, System::Object* object)
{
    InstanceID id = InstanceIDOfManagedObject(object);
    transfer.RemapInstanceID(id);
    return GetManagedObjectForFieldReference(id, transfer.GetFlags());
}

void RemapReference(const SerializationCommand& command, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    PushedMetaFlags pushed(transfer, command.metaFlags);
    // Rewritten in every case, so a reference to a destroyed object becomes null.
    StoreField(address, Remap(transfer, LoadField<System::Object*>(address)));
}

void RemapReferenceArray(const SerializationCommand&, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    for (int32_t i = 0; i < view.length; ++i)
    {
        uint8_t* slot = ArrayElementAddress(view.array, i, sizeof(void*));
        StoreField(slot, Remap(transfer, LoadField<System::Object*>(slot)));
    }
}

// A pass that only looks (the unused-asset collection, which holds the collector) makes no object:
// a null field has no references to visit.
bool SkipsNull(const PPtrRemapTransfer& transfer, const uint8_t* slot)
{
    return !WritesBack(transfer) && LoadField<System::Object*>(slot) == nullptr;
}

// The style in the slot (made when null) with its references remapped.
void RemapStyleInSlot(PPtrRemapTransfer& transfer, uint8_t* slot, ManagedClass* klass)
{
    if (SkipsNull(transfer, slot))
        return;
    GUIStyleFieldValue value = WrapperField<GUIStyleFieldValue>::CopyWrapperToNative(WrapperInSlot(slot, klass));
    value.Transfer(transfer);
    WrapperField<GUIStyleFieldValue>::CopyNativeToWrapper(slot, klass, value);
}

// Curves, gradients and offsets hold no reference: their value goes out of the wrapper and back in,
// so only a null field (made here) changes.
template<class Value>
void RemapWrapperInSlot(PPtrRemapTransfer& transfer, uint8_t* slot, ManagedClass* klass)
{
    if (SkipsNull(transfer, slot))
        return;
    const Value value = WrapperField<Value>::CopyWrapperToNative(WrapperInSlot(slot, klass));
    WrapperField<Value>::CopyNativeToWrapper(slot, klass, value);
}

template<class Value>
void RemapWrapper(const SerializationCommand& command, CommandRunState& state)
{
    RemapWrapperInSlot<Value>(state.GetTransfer<PPtrRemapTransfer>(), state.FieldAddress(command.fieldOffset), command.fieldClass);
}

template<class Value>
void RemapWrapperArray(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef& view = *state.arrayView;
    for (int32_t i = 0; i < view.length; ++i)
        RemapWrapperInSlot<Value>(state.GetTransfer<PPtrRemapTransfer>(), ArrayElementAddress(view.array, i, sizeof(void*)), command.valueClass);
}

void RemapStyle(const SerializationCommand& command, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    PushedMetaFlags pushed(transfer, command.metaFlags);
    RemapStyleInSlot(transfer, state.FieldAddress(command.fieldOffset), command.fieldClass);
}

void RemapStyleArray(const SerializationCommand& command, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    const ManagedArrayRef& view = *state.arrayView;
    PushedMetaFlags pushed(transfer, command.metaFlags);
    for (int32_t i = 0; i < view.length; ++i)
        RemapStyleInSlot(transfer, ArrayElementAddress(view.array, i, sizeof(void*)), command.valueClass);
}

void RemapCallback(const SerializationCommand& command, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    if (command.afterDeserialize && !WritesBack(transfer))
        return;
    if (command.beforeSerialize && (transfer.GetFlags() & kTransferCloneRead) != 0)
        return;
    InvokeSerializationCallback(command, state);
}

void RemapArray(const SerializationCommand& command, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    ArrayFieldAccess access;
    access.Setup(command, state);
    if (!WritesBack(transfer) && access.GetArray().length < 0)
        return;
    ManagedArrayRef view = access.GetArrayOrEmpty();
    {
        PushedMetaFlags pushed(transfer, command.metaFlags);
        RunElementHandler(command, state, view);
    }
    if (WritesBack(transfer))
        access.Store(view);
}

void RemapNestedObject(const SerializationCommand& command, CommandRunState& state)
{
    PPtrRemapTransfer& transfer = state.GetTransfer<PPtrRemapTransfer>();
    const SerializationCommand* first = TakeNestedCommands(command, state);
    if (!command.isValueType && state.data != nullptr && SkipsNull(transfer, state.FieldAddress(command.fieldOffset)))
        return;
    CommandRunState nested = NestedObjectState(command, state);
    PushedMetaFlags pushed(transfer, command.metaFlags);
    RunNestedCommands(first, command.nestedCount, nested, state.transfer);
}

void RemapObjectArrayElements(const SerializationCommand& command, CommandRunState& state)
{
    const ManagedArrayRef view = *state.arrayView;
    const SerializationCommand* first = TakeNestedCommands(command, state);
    const bool valueElements = ManagedClassIsValueType(command.valueClass);
    for (int32_t i = 0; i < view.length; ++i)
    {
        if (!valueElements && SkipsNull(state.GetTransfer<PPtrRemapTransfer>(), ArrayElementAddress(view.array, i, sizeof(void*))))
            continue;
        CommandRunState element = ObjectArrayElementState(command, state, view.array, i);
        RunNestedCommands(first, command.nestedCount, element, state.transfer);
    }
}
} // namespace

void BuildRemapCommandTable(SerializationCommandTable& table)
{
    TableHandlers handlers{};
    for (int32_t row = 1; row <= kRowCount; ++row)
        if (row < kRowAnimationCurve || (row > kRowRectOffset && row != kRowGUIStyle))
            handlers.rows[row] = {&Nothing, &Nothing, &Nothing};
    handlers.rows[kRowAnimationCurve] = {&RemapWrapper<AnimationCurveFieldValue>, &RemapWrapperArray<AnimationCurveFieldValue>, nullptr};
    handlers.rows[kRowGradient] = {&RemapWrapper<Gradient>, &RemapWrapperArray<Gradient>, nullptr};
    handlers.rows[kRowRectOffset] = {&RemapWrapper<RectOffsetFieldValue>, &RemapWrapperArray<RectOffsetFieldValue>, nullptr};
    handlers.rows[kRowGUIStyle] = {&RemapStyle, &RemapStyleArray, nullptr};
    handlers.reference = {&RemapReference, &RemapReferenceArray, nullptr};
    handlers.callback = &RemapCallback;
    handlers.array = &RemapArray;
    handlers.nestedObject = &RemapNestedObject;
    handlers.objectArrayElement = &RemapObjectArrayElements;
    FillCommandTable(table, handlers);
}
