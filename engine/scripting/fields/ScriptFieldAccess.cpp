#include "engine/scripting/fields/ScriptFieldAccess.h"

#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TransferDeclare.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

// A class without a parameterless constructor is made zero-filled, without an error.
System::Object* NewManagedObjectWithConstructor(ManagedClass* klass)
{
    System::Object* object = klass ? NewManagedObject(klass) : nullptr;
    RunDefaultConstructor(object);
    return object;
}

int32_t ManagedClassValueSize(ManagedClass* elementClass)
{
    return ManagedClassElementSize(elementClass);
}

uint8_t* ArrayElementAddress(System::ArrayBase* array, int32_t index, int32_t elementSize)
{
    return reinterpret_cast<uint8_t*>(array) + 32 + int64_t(index) * elementSize;
}

int32_t ArrayLength(System::ArrayBase* array)
{
    return array ? static_cast<int32_t>(ManagedArrayLength(array)) : -1;
}

System::Object* GetOrCreateFieldObject(const SerializationCommand& command, const CommandRunState& state, bool store)
{
    uint8_t* address = state.FieldAddress(command.fieldOffset);
    System::Object* object = LoadField<System::Object*>(address);
    if (object == nullptr)
    {
        object = NewManagedObjectWithConstructor(command.fieldClass);
        if (store)
            StoreField(address, object);
    }
    return object;
}

void ArrayFieldAccess::Setup(const SerializationCommand& command, const CommandRunState& state)
{
    elementClass = command.valueClass;
    listClass = command.listItemsOffset != 0 ? command.fieldClass : nullptr;
    listItemsOffset = command.listItemsOffset;
    list = nullptr;
    arrayFieldAddress = nullptr;
    listFieldAddress = nullptr;
    if (state.data == nullptr)
        return;
    if (listClass == nullptr)
    {
        arrayFieldAddress = state.FieldAddress(command.fieldOffset);
        return;
    }
    listFieldAddress = state.FieldAddress(command.fieldOffset);
    list = LoadField<System::Object*>(listFieldAddress);
    if (list != nullptr)
        arrayFieldAddress = reinterpret_cast<uint8_t*>(list) + listItemsOffset;
}

ManagedArrayRef ArrayFieldAccess::GetArray() const
{
    if (arrayFieldAddress == nullptr)
        return {nullptr, -1};
    System::ArrayBase* array = LoadField<System::ArrayBase*>(arrayFieldAddress);
    if (array == nullptr)
        return {nullptr, -1};
    if (listClass == nullptr)
        return {array, ArrayLength(array)};
    // The count may not exceed the item array.
    const int32_t count = LoadField<int32_t>(arrayFieldAddress + 8);
    return {array, count < 0 ? 0 : (count > ArrayLength(array) ? ArrayLength(array) : count)};
}

ManagedArrayRef ArrayFieldAccess::GetArrayOrEmpty() const
{
    const ManagedArrayRef view = GetArray();
    return view.length < 0 ? ManagedArrayRef{NewManagedArray(elementClass, 0), 0} : view;
}

void ArrayFieldAccess::Store(const ManagedArrayRef& view)
{
    if (listClass != nullptr && list == nullptr && listFieldAddress != nullptr)
    {
        list = NewManagedObjectWithConstructor(listClass);
        arrayFieldAddress = list ? reinterpret_cast<uint8_t*>(list) + listItemsOffset : nullptr;
    }
    if (arrayFieldAddress == nullptr)
        return;
    StoreField(arrayFieldAddress, view.array);
    if (listClass != nullptr)
    {
        StoreField(arrayFieldAddress + 8, view.length < 0 ? 0 : view.length);
        StoreField(listFieldAddress, list);
    }
}

void RunElementHandler(const SerializationCommand& command, CommandRunState& state, ManagedArrayRef& view)
{
    state.arrayView = &view;
    command.elementHandler(command, state);
    state.arrayView = nullptr;
}

void ResizeViewArray(ManagedArrayRef& view, ManagedClass* elementClass, int32_t length)
{
    // A list's length is its count, whatever room its item array has beyond it.
    if (view.array != nullptr && view.length == length)
    {
        view.length = length;
        return;
    }
    view.array = NewManagedArray(elementClass, static_cast<uint32_t>(length));
    view.length = length;
}

CommandRunState NestedObjectState(const SerializationCommand& command, const CommandRunState& outer)
{
    CommandRunState nested{};
    nested.klass = command.fieldClass;
    if (outer.data == nullptr)
    {
        nested.addressesObject = true;
        nested.data = command.isValueType ? reinterpret_cast<uint8_t*>(NewManagedObject(command.fieldClass)) : nullptr;
        nested.baseOffset = -1;
    }
    else if (!command.isValueType)
    {
        nested.addressesObject = true;
        nested.data = reinterpret_cast<uint8_t*>(GetOrCreateFieldObject(command, outer, true));
        nested.baseOffset = -1;
    }
    else
    {
        nested.addressesObject = false;
        nested.data = outer.data;
        nested.baseOffset = outer.addressesObject ? command.fieldOffset : outer.baseOffset + command.fieldOffset - 16;
    }
    return nested;
}

CommandRunState ObjectArrayElementState(const SerializationCommand& command, const CommandRunState&, System::ArrayBase* array, int32_t index)
{
    CommandRunState element{};
    element.klass = command.valueClass;
    if (ManagedClassIsValueType(command.valueClass))
    {
        element.addressesObject = false;
        element.data = reinterpret_cast<uint8_t*>(array);
        element.baseOffset = 32 + index * ManagedClassValueSize(command.valueClass);
        return element;
    }
    uint8_t* slot = ArrayElementAddress(array, index, sizeof(void*));
    System::Object* object = LoadField<System::Object*>(slot);
    if (object == nullptr)
    {
        object = NewManagedObjectWithConstructor(command.valueClass);
        StoreField(slot, object);
    }
    element.addressesObject = true;
    element.data = reinterpret_cast<uint8_t*>(object);
    element.baseOffset = -1;
    return element;
}

const SerializationCommand* TakeNestedCommands(const SerializationCommand& command, CommandRunState& outer)
{
    const SerializationCommand* first = outer.cursor->next;
    outer.cursor->next = first + command.nestedCount;
    outer.cursor->remaining = static_cast<int32_t>(outer.cursor->end - outer.cursor->next);
    return first;
}

void RunNestedCommands(const SerializationCommand* first, int32_t count, CommandRunState& state, void* transfer)
{
    state.arrayView = nullptr;
    RunCommandQueue(first, size_t(count), transfer, state);
}

void InvokeSerializationCallback(const SerializationCommand& command, const CommandRunState& state)
{
    if (state.data == nullptr || command.callbackMethod == nullptr)
        return;
    ManagedMethodCall call(command.callbackMethod);
    if (state.addressesObject)
        call.SetTarget(reinterpret_cast<System::Object*>(state.data));
    else
        call.SetTargetValueAddress(state.data + state.baseOffset);
    System::Object* exception = nullptr;
    call.Invoke(&exception);
}

System::Object* GetManagedObjectForFieldReference(int32_t instanceID, uint32_t transferFlags)
{
    if (instanceID == 0)
        return nullptr;
    if (transferFlags & kTransferResolveOnLoadingThread)
    {
        // A target not loaded yet is read now: a prefab loaded on its own reaches its other
        // objects only through their references.
        Object* native = ResolveInstanceIDLocked(instanceID, true);
        return native ? GetOrCreateManagedObject(native) : nullptr;
    }
    return GetManagedObjectForInstanceID(instanceID);
}

core::string ManagedStringFieldToUtf8(const uint8_t* address)
{
    return ManagedStringToCoreString(LoadField<System::String*>(address));
}
