// How the handlers of every transfer kind reach a script object's fields in managed memory: field
// values, arrays and lists, nested objects and array elements, callbacks and references.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/scripting/fields/SerializationCommand.h"

// A new object of the class whose parameterless constructor has run (its exception is logged).
System::Object* NewManagedObjectWithConstructor(ManagedClass* klass);
template<class T>
T LoadField(const uint8_t* address)
{
    T value;
    __builtin_memcpy(&value, address, sizeof(T));
    return value;
}
template<class T>
void StoreField(uint8_t* address, T value)
{
    __builtin_memcpy(address, &value, sizeof(T));
}
int32_t ManagedClassValueSize(ManagedClass* elementClass);
uint8_t* ArrayElementAddress(System::ArrayBase* array, int32_t index, int32_t elementSize);
int32_t ArrayLength(System::ArrayBase* array);

// The field's object; when null and store is set, a new constructed object of the field class is
// stored into the field. Without store a missing object is made but not stored.
System::Object* GetOrCreateFieldObject(const SerializationCommand& command, const CommandRunState& state, bool store);

// How an array command reaches its array: a plain array field, or a List`1 field's item array and
// count.
struct ArrayFieldAccess
{
    ManagedClass* elementClass;
    ManagedClass* listClass;    // null for a plain array
    int32_t listItemsOffset;    // the list's item array field (the 32-bit count follows it)
    System::Object* list;       // the list object (lists only)
    uint8_t* arrayFieldAddress; // the array field, or the list's item field
    uint8_t* listFieldAddress;  // the command's field (lists only)

    // Without data nothing is addressed.
    void Setup(const SerializationCommand& command, const CommandRunState& state);
    // The current array and length (-1 without an array, or for a null list).
    ManagedArrayRef GetArray() const;
    // As GetArray, with a new empty array in place of none.
    ManagedArrayRef GetArrayOrEmpty() const;
    // Stores the view's array; for a list its count too, into a new constructed list when the
    // field held none.
    void Store(const ManagedArrayRef& view);
};

// Runs the array command's element handler over the view (the state's array view meanwhile).
void RunElementHandler(const SerializationCommand& command, CommandRunState& state, ManagedArrayRef& view);

// Sets the view to length elements of the class: the view's array when the view's length (a
// list's count) already matches, else a new array of exactly length elements.
void ResizeViewArray(ManagedArrayRef& view, ManagedClass* elementClass, int32_t length);

// The nested state of a nested-object command (creating a null reference field's object).
CommandRunState NestedObjectState(const SerializationCommand& command, const CommandRunState& outer);
// The state of element i of an object array; a null reference element is created and stored.
CommandRunState ObjectArrayElementState(const SerializationCommand& command, const CommandRunState& outer, System::ArrayBase* array, int32_t index);
// Takes the command's nested commands off the outer cursor: answers them as [first, first + count).
const SerializationCommand* TakeNestedCommands(const SerializationCommand& command, CommandRunState& outer);
// Runs a command's nested commands over a state, with the outer state's transfer.
void RunNestedCommands(const SerializationCommand* first, int32_t count, CommandRunState& state, void* transfer);
// Calls a callback command's method on the state's object or inline value; exceptions are logged.
void InvokeSerializationCallback(const SerializationCommand& command, const CommandRunState& state);

// The managed object of an instance ID for a field; null for 0. With flag 0x800000 (a read
// through the persistent manager) an object in memory or being loaded is taken as it is, any
// other is loaded through the persistent manager under its lock.
System::Object* GetManagedObjectForFieldReference(int32_t instanceID, uint32_t transferFlags);
core::string ManagedStringFieldToUtf8(const uint8_t* address);
