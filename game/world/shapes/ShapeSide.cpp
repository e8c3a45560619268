#include "game/world/shapes/ShapeSide.h"

#include "api/core/Debug.h"
#include "api/core/Random.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/runtime/ManagedXml.h"

using System::String;
using System::Xml::XmlElement;
using System::Xml::XmlNode;
void PieceEntry::Resolve(Ref<FrameAtlas> atlas)
{
    region = atlas->GetFrame(name);
}

Ref<PieceEntry> PieceList::PickRandom()
{
    return (*pieces)[RederEngine::Random::RandomRangeInt(0, get_Count())];
}

REDER_CLASS_BEGIN(PieceEntry, "", "PieceEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(region);
    REDER_FIELD(name);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<String>));
    REDER_METHOD(Resolve);
REDER_CLASS_END()
REDER_CLASS_BEGIN(PieceList, "", "PieceList")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(pieces);
    REDER_METHOD(PickRandom);
REDER_CLASS_END()
