#include "engine/render/tests/RendererTestSupport.h"
#include <cstring>
#include "engine/objects/MessageHandler.h"
#include "engine/render/renderer/SpriteRenderer.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(RendererMessageProbe, "RendererMessageProbe", "", 9901, kTypeConcrete, RendererMessageProbe::InitializeClass,
                                     nullptr, nullptr)

namespace
{
template<MessageId& Message>
void RecordMessage(Object* receiver, int32_t, const MessageData& data)
{
    RendererMessageProbe& probe = *static_cast<RendererMessageProbe*>(receiver);
    probe.received.push_back(Message.GetName());
    std::vector<uint8_t> payload;
    if (data.value != nullptr && std::strcmp(Message.GetName(), "OnSpriteTilingPropertyChange") == 0)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data.value);
        payload.assign(bytes, bytes + sizeof(SpriteTilingMessage));
    }
    probe.payloads.push_back(payload);
}

// The sprite renderer sends through whichever definition of the message the program has.
MessageId kTestSpriteTilingMessage("OnSpriteTilingPropertyChange", 0);
} // namespace

void RendererMessageProbe::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<RendererMessageProbe>(), kOnBecameVisible, RecordMessage<kOnBecameVisible>, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<RendererMessageProbe>(), kOnBecameInvisible, RecordMessage<kOnBecameInvisible>, nullptr);
    GetMessageHandler().RegisterMessageCallback(TypeOf<RendererMessageProbe>(), kTestSpriteTilingMessage, RecordMessage<kTestSpriteTilingMessage>,
                                                nullptr);
}
