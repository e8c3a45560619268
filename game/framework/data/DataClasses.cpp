#include "game/framework/data/DataClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/BsonValue.h"
#include "game/framework/data/EntryDocument.h"
#include "game/framework/data/Json.h"
#include "game/framework/data/JsonLazyCreator.h"
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/XmlRecordReader.h"
#include "game/framework/data/ZipArchive.h"
#include "game/framework/data/ZipArchiveSet.h"

void RegisterDataClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_VALUE_TYPE(BsonValueKind);
    REDER_ASSEMBLY_CLASS(BsonValue);
    REDER_ASSEMBLY_CLASS(BsonObject);
    REDER_ASSEMBLY_CLASS(BsonArray);
    REDER_ASSEMBLY_CLASS(BsonCodec);
    REDER_ASSEMBLY_VALUE_TYPE(JsonTag);
    REDER_ASSEMBLY_CLASS(JsonNode);
    REDER_ASSEMBLY_CLASS(JsonArray);
    REDER_ASSEMBLY_CLASS(JsonObject);
    REDER_ASSEMBLY_CLASS(JsonData);
    REDER_ASSEMBLY_CLASS(JsonLazyCreator);
    REDER_ASSEMBLY_CLASS(ZipEntry);
    REDER_ASSEMBLY_CLASS(ZipArchive);
    REDER_ASSEMBLY_CLASS(ZipEntryStream);
    REDER_ASSEMBLY_CLASS(ZipInflateStream);
    REDER_ASSEMBLY_CLASS(ZipArchiveSet);
    REDER_ASSEMBLY_CLASS(TextDataEntry);
    REDER_ASSEMBLY_CLASS(TextDataHeader);
    REDER_ASSEMBLY_CLASS(EntryDocument);
    REDER_ASSEMBLY_CLASS(EntryDocumentCodec);
    REDER_ASSEMBLY_CLASS(Json);
    REDER_ASSEMBLY_CLASS(XmlRecordReader);
}
