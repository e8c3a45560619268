#include "engine/objects/MessageId.h"
#include <algorithm>
#include "engine/core/startup/RuntimeStaticPointer.h"

namespace
{
struct MessageList
{
    dynamic_array<MessageId*> messages{kMemPermanent};
};

RuntimeStatic<MessageList> s_MessageList(kMemPermanent, "Messages", "MessageList");

void RemoveMessage(MessageId* message)
{
    MessageList* list = s_MessageList.Get();
    if (list == nullptr)
        return;
    MessageId** found = std::find(list->messages.begin(), list->messages.end(), message);
    if (found != list->messages.end())
        list->messages.erase(found);
}
} // namespace

MessageId::MessageId(const char* name, uint32_t options, const TypeRecord* parameterType, const char* scriptParameterClassName,
                     RuntimeStaticList& list)
    : m_Name(name), m_ScriptParameterClassName(scriptParameterClassName), m_ParameterType(parameterType), m_Options(options), m_Index(-1),
      m_List(list)
{
    RegisterRuntimeStaticCallbacks(
        &m_Node, [](void* self) { GetMessageList().push_back(static_cast<MessageId*>(self)); },
        [](void* self) {
            RemoveMessage(static_cast<MessageId*>(self));
            static_cast<MessageId*>(self)->m_Index = -1;
        },
        0, this, list);
}

MessageId::~MessageId()
{
    UnregisterRuntimeStaticCallbacks(&m_Node, m_List);
    RemoveMessage(this);
}

dynamic_array<MessageId*>& GetMessageList()
{
    return s_MessageList.GetOrCreate()->messages;
}

TypeRecord MessageParameterType::Int;
TypeRecord MessageParameterType::Bool;
TypeRecord MessageParameterType::Float;
TypeRecord MessageParameterType::ManagedObjectParameterType;
TypeRecord MessageParameterType::Collision;
TypeRecord MessageParameterType::Vector3f;
TypeRecord MessageParameterType::RootMotionData;
TypeRecord MessageParameterType::Collision2D;
TypeRecord MessageParameterType::AudioMixerLiveUpdateFloat;
TypeRecord MessageParameterType::AudioMixerLiveUpdateBool;
TypeRecord MessageParameterType::Polygon2D;
TypeRecord MessageParameterType::Void;

void RegisterMessageParameterTypes()
{
    RegisterNonObjectType(100000, &MessageParameterType::Int, "int", "");
    RegisterNonObjectType(100001, &MessageParameterType::Bool, "bool", "");
    RegisterNonObjectType(100002, &MessageParameterType::Float, "float", "");
    RegisterNonObjectType(100011, &MessageParameterType::Void, "void", "");
    RegisterNonObjectType(100010, &MessageParameterType::Polygon2D, "Polygon2D", "");
    RegisterNonObjectType(100005, &MessageParameterType::Vector3f, "Vector3f", "");
    RegisterNonObjectType(100009, &MessageParameterType::AudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool", "");
    RegisterNonObjectType(100008, &MessageParameterType::AudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat", "");
    RegisterNonObjectType(100004, &MessageParameterType::Collision, "Collision", "");
    RegisterNonObjectType(100007, &MessageParameterType::Collision2D, "Collision2D", "");
    RegisterNonObjectType(100003, &MessageParameterType::ManagedObjectParameterType, "MonoObject", "");
    RegisterNonObjectType(100006, &MessageParameterType::RootMotionData, "RootMotionData", "");
}
