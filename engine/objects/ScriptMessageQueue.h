// Messages that native plug-ins send to scene objects by name ("object", "method", "text").
// Plug-ins queue them from any thread; once per frame the main thread looks each object up by
// path and invokes the method on its scripts with the text.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/threads/Mutex.h"

struct ManagedObject;

// A zero-terminated heap copy of a text; null characters when empty or absent.
class OwnedText
{
public:
    OwnedText() = default;
    explicit OwnedText(const char* text);
    OwnedText(const char* chars, uint32_t length);
    OwnedText(const OwnedText& other);
    OwnedText& operator=(const OwnedText& other);
    ~OwnedText();

    uint32_t GetLength() const { return m_Length; }
    const char* CStrOrEmpty() const { return m_Chars != nullptr ? m_Chars : ""; }

private:
    void Assign(const char* chars, uint32_t length);

    uint32_t m_Length = 0;
    char* m_Chars = nullptr;
};

struct ScriptMessageArgument
{
    enum Type : int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5,
    };

    ScriptMessageArgument() = default;
    ScriptMessageArgument(const ScriptMessageArgument& other);
    ScriptMessageArgument& operator=(const ScriptMessageArgument& other);
    ~ScriptMessageArgument();

    // New elements are of type none with all values zero.
    void SetArrayLength(int32_t count);

    int32_t type = kNone;
    int32_t integerValue = 0;
    float floatValue = 0.0f;
    OwnedText textValue;
    int32_t elementCount = 0;
    ScriptMessageArgument* elements = nullptr;

private:
    void CopyFrom(const ScriptMessageArgument& other);
    void FreeElements();
};

struct QueuedScriptMessage
{
    OwnedText objectName;
    OwnedText methodName;
    ScriptMessageArgument argument;
};

struct ScriptMessageQueue
{
    Mutex lock;
    dynamic_array<QueuedScriptMessage> messages{kMemDefault};
};

// From any thread: queues a text message for the object (a "/"-separated path of names).
void SendMessageToScriptObject(const char* objectName, const char* methodName, const char* message);
// Created on first use; lives until the process ends.
ScriptMessageQueue& GetScriptMessageQueue();
// Once per frame on the main thread. Messages that find no object or no receiver are reported
// on the console and dropped.
void DeliverQueuedScriptMessages(ScriptMessageQueue& queue);
// Null for type none and beyond 10 nested levels.
ManagedObject* ConvertScriptMessageArgument(const ScriptMessageArgument& argument);
