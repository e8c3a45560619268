// OptionRecord: the base of the small option records kept in the option store. A record writes
// itself as a BSON document that starts with its type name, and FromBson rebuilds the right record
// class from such a document.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"

class BsonObject;

class OptionRecord : public System::Object
{
    REDER_CLASS(OptionRecord, System::Object);
    static constexpr const char* kTypeField = "type";

    virtual Ref<System::String> get_TypeName() = 0;
    // A document holding only the type field; records add their fields after it.
    virtual Ref<BsonObject> ToBson();
    virtual void ReadBson(const Ref<BsonObject>& document) = 0;
    // A new record of the document's type, read from it; null for a type it does not know.
    static Ref<OptionRecord> FromBson(const Ref<BsonObject>& document);
};
