// Routes messages to the components of a GameObject. Each native class may register a callback
// per message; script components register one generic handler. A bit matrix of (class, message)
// says whether a class handles a message, so sending costs one bit test per component.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/MessageId.h"
#include "engine/objects/Object.h"

// A message's argument: its type and a pointer to the value; both null without argument.
struct MessageData
{
    const TypeRecord* type = nullptr;
    const void* value = nullptr;
};

typedef void (*MessageCallback)(Object* receiver, int32_t messageIndex, const MessageData& data);
typedef bool (*CanHandleMessageCallback)(Object* receiver, int32_t messageIndex, const MessageData& data);

class MessageHandler
{
public:
    MessageHandler();

    // Checks the message definitions, sorts them (option 8 first, then by name) and numbers them.
    void NumberMessages(const TypeRecord* rootType);
    // parameterType: the argument type the callback expects, null for any.
    void RegisterMessageCallback(const TypeRecord* classType, const MessageId& message, MessageCallback callback, const TypeRecord* parameterType);
    void SetGenericHandler(const TypeRecord* classType, MessageCallback handler, CanHandleMessageCallback canHandle);
    // Inherits callbacks from base classes and fills the matrix; a class registered afterwards has no row.
    void BuildSupportMatrix();

    bool Supports(uint32_t classIndex, int32_t messageIndex) const;
    // Callers test Supports first.
    void Dispatch(uint32_t classIndex, Object* receiver, int32_t messageIndex, const MessageData& data) const;
    bool AcceptsMessage(uint32_t classIndex, Object* receiver, const MessageId& message) const;
    // Number of messages with option 8; they have indices 0 to count - 1.
    int32_t GetMaskedMessageCount() const { return m_MaskedMessageCount; }
    void Reset();

private:
    struct ClassEntry
    {
        dynamic_array<MessageCallback> callbacks{kMemBaseObject};
        dynamic_array<const TypeRecord*> parameterTypes{kMemBaseObject};
        MessageCallback genericHandler = nullptr;
        CanHandleMessageCallback canHandle = nullptr;
    };

    void GrowClasses(uint32_t count);
    static void GrowSlots(ClassEntry& entry, size_t count);
    bool Handles(uint32_t classIndex, const MessageId& message) const;

    const TypeRecord* m_RootType;
    dynamic_array<uint32_t> m_Matrix;
    uint32_t m_ClassCount;
    uint32_t m_MessageCount;
    int32_t m_MaskedMessageCount;
    dynamic_array<ClassEntry> m_Classes;
};

MessageHandler& GetMessageHandler();
// The message at a position of the sorted list.
const MessageId& MessageIdAt(int32_t index);

// Registers a member function as a class's callback:
//   RegisterMessageMethod<GameObject, &GameObject::OnLayersChanged>(kOnLayersChanged);
template<class T, void (T::*Method)(const MessageData&)>
void RegisterMessageMethod(const MessageId& message, const TypeRecord* parameterType = nullptr)
{
    GetMessageHandler().RegisterMessageCallback(
        TypeOf<T>(), message, [](Object* receiver, int32_t, const MessageData& data) { (static_cast<T*>(receiver)->*Method)(data); },
        parameterType);
}
