// Fields of the engine's wrapper classes Gradient and RectOffset: managed objects whose first field
// is the address of a native value. The binary and type-tree kinds move the value behind the
// wrapper; a null wrapper (or one whose value is gone) counts as the defaults, and a read stores
// into the wrapper, making one when the field held none.
#pragma once
#include <cstdint>
#include "engine/core/color/Gradient.h"
#include "engine/scripting/fields/ScriptFieldAccess.h"
#include "engine/scripting/runtime/ManagedObject.h"

// RectOffset's native record in its stored form.
struct RectOffsetFieldValue
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};

// The native value behind the wrapper has Value's layout (RectOffset's record is four ints).
template<class Value>
struct WrapperField
{
    static void* NativeOf(System::Object* wrapper)
    {
        return wrapper != nullptr ? LoadField<void*>(reinterpret_cast<const uint8_t*>(wrapper) + kManagedObjectHeaderSize) : nullptr;
    }
    static Value Load(System::Object* wrapper)
    {
        const void* native = NativeOf(wrapper);
        return native != nullptr ? *static_cast<const Value*>(native) : Value();
    }
    // Into the wrapper in the slot, or a new one of the class stored there.
    static void Store(uint8_t* slot, ManagedClass* klass, const Value& value)
    {
        System::Object* wrapper = LoadField<System::Object*>(slot);
        if (wrapper == nullptr)
        {
            wrapper = NewConstructedObject(klass);
            StoreField(slot, wrapper);
        }
        if (void* native = NativeOf(wrapper))
            *static_cast<Value*>(native) = value;
    }
};
