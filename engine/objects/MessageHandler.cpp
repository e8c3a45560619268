#include "engine/objects/MessageHandler.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/text/StringFormat.h"

namespace
{
RuntimeStatic<MessageHandler> s_MessageHandler(kMemBaseObject, "Messages", "MessageHandler");

bool SameText(const char* a, const char* b)
{
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

void ReportConflictingDefinitions(const dynamic_array<MessageId*>& messages)
{
    dynamic_array<const MessageId*> firstDefinitions(kMemTempAlloc); // sorted by name
    for (const MessageId* message : messages)
    {
        auto at = std::lower_bound(firstDefinitions.begin(), firstDefinitions.end(), message,
                                   [](const MessageId* a, const MessageId* b) { return std::strcmp(a->GetName(), b->GetName()) < 0; });
        if (at == firstDefinitions.end() || std::strcmp((*at)->GetName(), message->GetName()) != 0)
        {
            firstDefinitions.insert(at, message);
            continue;
        }
        const MessageId* first = *at;
        core::string conflict = FormatString("There are conflicting definitions of the message: %s. The parameter of one message has to be the "
                                             "same across all definitions of that message.",
                                             message->GetName());
        if (first->GetParameterType() != message->GetParameterType())
            ErrorString(conflict.c_str());
        if (!SameText(first->GetScriptParameterClassName(), message->GetScriptParameterClassName()))
            ErrorString(conflict.c_str());
        if (first->GetOptions() != message->GetOptions())
            ErrorString(FormatString("There are conflicting options of the message: %s", message->GetName()).c_str());
    }
}
} // namespace

MessageHandler::MessageHandler()
    : m_RootType(nullptr), m_Matrix(kMemBaseObject), m_ClassCount(0), m_MessageCount(0), m_MaskedMessageCount(0), m_Classes(kMemBaseObject)
{
}

MessageHandler& GetMessageHandler()
{
    return *s_MessageHandler.GetOrCreate();
}

const MessageId& MessageIdAt(int32_t index)
{
    return *GetMessageList()[size_t(index)];
}

void MessageHandler::NumberMessages(const TypeRecord* rootType)
{
    m_RootType = rootType;
    dynamic_array<MessageId*>& messages = GetMessageList();
    ReportConflictingDefinitions(messages);

    std::stable_sort(messages.begin(), messages.end(), [](const MessageId* a, const MessageId* b) {
        bool aMasked = a->HasOption(kMessageInComponentMask);
        bool bMasked = b->HasOption(kMessageInComponentMask);
        if (aMasked != bMasked)
            return aMasked;
        return std::strcmp(a->GetName(), b->GetName()) < 0;
    });
    m_MaskedMessageCount = 0;
    for (size_t i = 0; i < messages.size(); ++i)
    {
        messages[i]->SetIndexInternal(int32_t(i));
        if (messages[i]->HasOption(kMessageInComponentMask))
            ++m_MaskedMessageCount;
    }
}

void MessageHandler::GrowClasses(uint32_t count)
{
    while (m_Classes.size() < count)
        m_Classes.emplace_back();
}

void MessageHandler::GrowSlots(ClassEntry& entry, size_t count)
{
    if (entry.callbacks.size() < count)
    {
        entry.callbacks.resize_initialized(count, nullptr);
        entry.parameterTypes.resize_initialized(count, nullptr);
    }
}

void MessageHandler::RegisterMessageCallback(const TypeRecord* classType, const MessageId& message, MessageCallback callback,
                                             const TypeRecord* parameterType)
{
    int32_t index = message.GetIndex();
    if (index < 0 || classType->runtimeTypeIndex >= kMaxRuntimeTypeCount)
    {
        ErrorString(FormatString("The message %s cannot get a callback of class %s before both are numbered.", message.GetName(),
                                 classType->className)
                        .c_str());
        return;
    }
    uint32_t count = classType->runtimeTypeIndex + 1;
    if (m_RootType != nullptr && m_RootType->runtimeTypeIndex + m_RootType->descendantCount > count)
        count = m_RootType->runtimeTypeIndex + m_RootType->descendantCount;
    GrowClasses(count);
    ClassEntry& entry = m_Classes[classType->runtimeTypeIndex];
    GrowSlots(entry, size_t(index) + 1);
    entry.callbacks[size_t(index)] = callback;
    entry.parameterTypes[size_t(index)] = parameterType;
}

void MessageHandler::SetGenericHandler(const TypeRecord* classType, MessageCallback handler, CanHandleMessageCallback canHandle)
{
    if (classType->runtimeTypeIndex >= kMaxRuntimeTypeCount)
        return;
    GrowClasses(classType->runtimeTypeIndex + 1);
    ClassEntry& entry = m_Classes[classType->runtimeTypeIndex];
    entry.genericHandler = handler;
    entry.canHandle = canHandle;
}

void MessageHandler::BuildSupportMatrix()
{
    uint32_t classCount = m_RootType != nullptr ? m_RootType->runtimeTypeIndex + m_RootType->descendantCount : 0;
    GrowClasses(classCount);

    for (uint32_t index = 0; index < classCount; ++index)
    {
        ClassEntry& entry = m_Classes[index];
        const TypeRecord* type = GetTypeByRuntimeTypeIndex(index);
        for (const TypeRecord* base = type != nullptr ? type->base : nullptr; base != nullptr; base = base->base)
        {
            if (base->runtimeTypeIndex >= classCount)
                continue;
            const ClassEntry& baseEntry = m_Classes[base->runtimeTypeIndex];
            GrowSlots(entry, baseEntry.callbacks.size());
            for (size_t slot = 0; slot < baseEntry.callbacks.size(); ++slot)
            {
                if (entry.callbacks[slot] == nullptr && baseEntry.callbacks[slot] != nullptr)
                {
                    entry.callbacks[slot] = baseEntry.callbacks[slot];
                    entry.parameterTypes[slot] = baseEntry.parameterTypes[slot];
                }
            }
            if (entry.genericHandler == nullptr)
            {
                entry.genericHandler = baseEntry.genericHandler;
                entry.canHandle = baseEntry.canHandle;
            }
        }
    }

    const dynamic_array<MessageId*>& messages = GetMessageList();
    m_ClassCount = classCount;
    m_MessageCount = uint32_t(messages.size());
    m_Matrix.clear();
    m_Matrix.resize_initialized((uint64_t(m_ClassCount) * m_MessageCount + 31) / 32, 0u);

    for (uint32_t message = 0; message < m_MessageCount; ++message)
    {
        const MessageId& id = *messages[message];
        for (uint32_t index = 0; index < m_ClassCount; ++index)
        {
            if (!Handles(index, id))
                continue;
            const ClassEntry& entry = m_Classes[index];
            const TypeRecord* expected = message < entry.parameterTypes.size() ? entry.parameterTypes[message] : nullptr;
            if (expected != nullptr && expected != id.GetParameterType())
            {
                const char* actual = id.GetParameterType() != nullptr ? id.GetParameterType()->className : "null";
                ErrorString(FormatString("The message: %s in the class with type index: %d uses a parameter type that is different from the "
                                         "message's parameter type: %s != %s.",
                                         id.GetName(), int32_t(index), expected->className, actual)
                                .c_str());
                continue;
            }
            uint64_t bit = index + uint64_t(m_ClassCount) * message;
            m_Matrix[size_t(bit / 32)] |= 1u << (bit % 32);
        }
    }
}

bool MessageHandler::Handles(uint32_t classIndex, const MessageId& message) const
{
    const ClassEntry& entry = m_Classes[classIndex];
    size_t slot = size_t(message.GetIndex());
    if (slot < entry.callbacks.size() && entry.callbacks[slot] != nullptr)
        return true;
    return entry.genericHandler != nullptr && message.HasOption(kMessageSendToScripts);
}

bool MessageHandler::Supports(uint32_t classIndex, int32_t messageIndex) const
{
    if (classIndex >= m_ClassCount || messageIndex < 0 || uint32_t(messageIndex) >= m_MessageCount)
        return false;
    uint64_t bit = classIndex + uint64_t(m_ClassCount) * uint32_t(messageIndex);
    return (m_Matrix[size_t(bit / 32)] >> (bit % 32)) & 1u;
}

void MessageHandler::Dispatch(uint32_t classIndex, Object* receiver, int32_t messageIndex, const MessageData& data) const
{
    const ClassEntry& entry = m_Classes[classIndex];
    size_t slot = size_t(messageIndex);
    if (slot < entry.callbacks.size() && entry.callbacks[slot] != nullptr)
        entry.callbacks[slot](receiver, messageIndex, data);
    else if (entry.genericHandler != nullptr)
        entry.genericHandler(receiver, messageIndex, data);
}

bool MessageHandler::AcceptsMessage(uint32_t classIndex, Object* receiver, const MessageId& message) const
{
    if (classIndex >= m_Classes.size() || message.GetIndex() < 0)
        return false;
    const ClassEntry& entry = m_Classes[classIndex];
    size_t slot = size_t(message.GetIndex());
    if (slot < entry.callbacks.size() && entry.callbacks[slot] != nullptr)
        return true;
    if (entry.genericHandler == nullptr || !message.HasOption(kMessageSendToScripts))
        return false;
    return entry.canHandle == nullptr || entry.canHandle(receiver, message.GetIndex(), MessageData());
}

void MessageHandler::Reset()
{
    m_RootType = nullptr;
    m_Matrix.clear_and_free();
    m_Classes.clear_and_free();
    m_ClassCount = 0;
    m_MessageCount = 0;
    m_MaskedMessageCount = 0;
}
