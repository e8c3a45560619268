#include "api/core/SerializationAttributes.h"

namespace RederEngine
{
REDER_CLASS_BEGIN(SerializeField, "RederEngine", "SerializeField")
REDER_CLASS_END()

REDER_CLASS_BEGIN(SerializePrivateVariables, "RederEngine", "SerializePrivateVariables")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PreferBinarySerialization, "RederEngine", "PreferBinarySerialization")
REDER_CLASS_END()
} // namespace RederEngine

namespace RederEngine::Serialization
{
REDER_CLASS_BEGIN(FormerlySerializedAsAttribute, "RederEngine.Serialization", "FormerlySerializedAsAttribute")
    REDER_FIELD_ACCESS(m_oldName, kFieldPrivate);
    REDER_CONSTRUCTOR(void(Ref<System::String>));
    REDER_METHOD(get_oldName);
REDER_CLASS_END()
} // namespace RederEngine::Serialization
