#include "game/components/EntryDocument.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(EntryDocumentItem, "", "EntryDocumentItem")
    REDER_FIELD_ACCESS(name, kFieldPublic);
    REDER_FIELD_ACCESS(valueE, kFieldPublic);
    REDER_FIELD_ACCESS(valueF, kFieldPublic);
    REDER_FIELD_ACCESS(valueA, kFieldPublic);
    REDER_FIELD_ACCESS(valueB, kFieldPublic);
    REDER_FIELD_ACCESS(valueG, kFieldPublic);
    REDER_FIELD_ACCESS(valueH, kFieldPublic);
    REDER_FIELD_ACCESS(valueI, kFieldPublic);
    REDER_FIELD_ACCESS(valueJ, kFieldPublic);
    REDER_FIELD_ACCESS(valueC, kFieldPublic);
    REDER_FIELD_ACCESS(valueK, kFieldPublic);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(EntryDocumentHeader, "", "EntryDocumentHeader")
    REDER_FIELD_ACCESS(valueA, kFieldPublic);
    REDER_FIELD_ACCESS(valueB, kFieldPublic);
    REDER_FIELD_ACCESS(valueC, kFieldPublic);
    REDER_FIELD_ACCESS(countD, kFieldPublic);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
