// Script message identifiers. Each module defines its messages as static MessageId objects:
//   MessageId kOnLayersChanged("OnLayersChanged", 0);
//   MessageId kOnJointBreak("OnJointBreak", kMessageSendToScripts, &MessageParameterType::Float);
// Run-time initialisation collects them; MessageHandler::NumberMessages sorts and numbers them.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/TypeRegistry.h"

enum MessageOptions : uint32_t
{
    kMessageSendToScripts = 1,
    kMessageSkipDisabledScripts = 4,
    kMessageInComponentMask = 8, // numbered first, reported in the per-component message mask
};

class MessageId
{
public:
    MessageId(const char* name, uint32_t options, const TypeRecord* parameterType = nullptr, const char* scriptParameterClassName = nullptr,
              RuntimeStaticList& list = GetRuntimeStaticList());
    ~MessageId();
    MessageId(const MessageId&) = delete;
    MessageId& operator=(const MessageId&) = delete;

    const char* GetName() const { return m_Name; }
    uint32_t GetOptions() const { return m_Options; }
    bool HasOption(uint32_t option) const { return (m_Options & option) != 0; }
    // Null: the message has no argument.
    const TypeRecord* GetParameterType() const { return m_ParameterType; }
    const char* GetScriptParameterClassName() const { return m_ScriptParameterClassName; }
    // -1 until the messages are numbered.
    int32_t GetIndex() const { return m_Index; }
    void SetIndexInternal(int32_t index) { m_Index = index; }

private:
    const char* m_Name;
    const char* m_ScriptParameterClassName;
    const TypeRecord* m_ParameterType;
    uint32_t m_Options;
    int32_t m_Index;
    RuntimeStaticCallbacksNode m_Node;
    RuntimeStaticList& m_List;
};

// Every defined message, in definition order until numbered and sorted afterwards.
dynamic_array<MessageId*>& GetMessageList();

// Pseudo type records of the parameter types that are not object classes.
struct MessageParameterType
{
    static TypeRecord Int;
    static TypeRecord Bool;
    static TypeRecord Float;
    static TypeRecord ManagedObjectParameterType; // any managed object, checked when sent
    static TypeRecord Collision;
    static TypeRecord Vector3f;
    static TypeRecord RootMotionData;
    static TypeRecord Collision2D;
    static TypeRecord AudioMixerLiveUpdateFloat;
    static TypeRecord AudioMixerLiveUpdateBool;
    static TypeRecord Polygon2D;
    static TypeRecord Void;
};

// Registers them under persistent type IDs 100000-100011, before every class.
void RegisterMessageParameterTypes();
