#include "engine/objects/ScriptMessageQueue.h"
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ScriptingBridgeInterface.h"
#include "engine/objects/Transform.h"

namespace
{
constexpr int kMaxArgumentNesting = 10;
int s_ArgumentNesting = 0;

struct ArgumentNestingScope
{
    ArgumentNestingScope() { ++s_ArgumentNesting; }
    ~ArgumentNestingScope() { --s_ArgumentNesting; }
    ArgumentNestingScope(const ArgumentNestingScope&) = delete;
    ArgumentNestingScope& operator=(const ArgumentNestingScope&) = delete;
};
} // namespace

OwnedText::OwnedText(const char* text)
{
    if (text != nullptr)
        Assign(text, uint32_t(std::strlen(text)));
}

OwnedText::OwnedText(const char* chars, uint32_t length)
{
    Assign(chars, length);
}

OwnedText::OwnedText(const OwnedText& other)
{
    Assign(other.m_Chars, other.m_Length);
}

OwnedText& OwnedText::operator=(const OwnedText& other)
{
    if (this != &other)
    {
        delete[] m_Chars;
        m_Chars = nullptr;
        m_Length = 0;
        Assign(other.m_Chars, other.m_Length);
    }
    return *this;
}

OwnedText::~OwnedText()
{
    delete[] m_Chars;
}

void OwnedText::Assign(const char* chars, uint32_t length)
{
    if (chars == nullptr || length == 0)
        return;
    m_Chars = new char[size_t(length) + 1];
    std::memcpy(m_Chars, chars, length);
    m_Chars[length] = '\0';
    m_Length = length;
}

ScriptMessageArgument::ScriptMessageArgument(const ScriptMessageArgument& other)
{
    CopyFrom(other);
}

ScriptMessageArgument& ScriptMessageArgument::operator=(const ScriptMessageArgument& other)
{
    if (this != &other)
    {
        FreeElements();
        CopyFrom(other);
    }
    return *this;
}

ScriptMessageArgument::~ScriptMessageArgument()
{
    FreeElements();
}

void ScriptMessageArgument::CopyFrom(const ScriptMessageArgument& other)
{
    type = other.type;
    integerValue = other.integerValue;
    floatValue = other.floatValue;
    textValue = other.textValue;
    SetArrayLength(other.elementCount);
    for (int32_t i = 0; i < elementCount; ++i)
        elements[i] = other.elements[i];
}

void ScriptMessageArgument::FreeElements()
{
    delete[] elements;
    elements = nullptr;
    elementCount = 0;
}

void ScriptMessageArgument::SetArrayLength(int32_t count)
{
    FreeElements();
    if (count <= 0)
        return;
    elements = new ScriptMessageArgument[size_t(count)];
    elementCount = count;
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

void SendMessageToScriptObject(const char* objectName, const char* methodName, const char* message)
{
    QueuedScriptMessage queued;
    queued.objectName = OwnedText(objectName);
    queued.methodName = OwnedText(methodName);
    queued.argument.type = ScriptMessageArgument::kText;
    queued.argument.integerValue = -1;
    queued.argument.floatValue = -1.0f;
    queued.argument.textValue = OwnedText(message);
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    Mutex::AutoLock lock(queue.lock);
    queue.messages.push_back(queued);
}

void DeliverQueuedScriptMessages(ScriptMessageQueue& queue)
{
    // Held for the whole pass: appends from other threads wait and are delivered next frame. The
    // lock is recursive, so a receiver on this thread appends to the pass being delivered.
    Mutex::AutoLock lock(queue.lock);
    for (size_t i = 0; i < queue.messages.size(); ++i)
    {
        // A copy: a receiver's append may move the array.
        const QueuedScriptMessage message = queue.messages[i];
        const char* objectName = message.objectName.CStrOrEmpty();
        Transform* transform = Transform::FindTransformByPath(objectName);
        if (transform == nullptr || transform->GetGameObjectPtr() == nullptr)
        {
            PrintConsole("SendMessage: object %s not found!\n", objectName);
            continue;
        }
        IScriptingBridge* bridge = GetScriptingBridgeInterface();
        const char* methodName = message.methodName.CStrOrEmpty();
        bool received = bridge != nullptr &&
                        bridge->SendMessageToGameObject(*transform->GetGameObjectPtr(), methodName, ConvertScriptMessageArgument(message.argument));
        if (!received)
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", objectName, methodName);
    }
    queue.messages.clear();
}

ManagedObject* ConvertScriptMessageArgument(const ScriptMessageArgument& argument)
{
    ArgumentNestingScope scope;
    IScriptingBridge* bridge = GetScriptingBridgeInterface();
    if (s_ArgumentNesting > kMaxArgumentNesting || bridge == nullptr)
        return nullptr;
    switch (argument.type)
    {
        case ScriptMessageArgument::kInteger:
            return bridge->NewBoxedInt(argument.integerValue);
        case ScriptMessageArgument::kFloat:
            return bridge->NewBoxedFloat(argument.floatValue);
        case ScriptMessageArgument::kText:
            return bridge->NewString(argument.textValue.CStrOrEmpty(), argument.textValue.GetLength());
        case ScriptMessageArgument::kArray:
        {
            ManagedObject* array = bridge->NewObjectArray(argument.elementCount);
            for (int32_t i = 0; i < argument.elementCount; ++i)
                bridge->SetArrayElement(array, i, ConvertScriptMessageArgument(argument.elements[i]));
            return array;
        }
        default:
            return nullptr;
    }
}
