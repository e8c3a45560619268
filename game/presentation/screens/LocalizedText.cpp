#include "game/presentation/screens/LocalizedText.h"

#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/localisation/Localisation.h"

namespace
{
// Whether the key was found is not consulted: a missing key gives no text.
Ref<System::String> LocalisedTextOf(const Ref<System::String>& key)
{
    Ref<System::String> text;
    Localisation::get_Instance()->TryLookup(key, text);
    return text;
}
} // namespace

void LocalizedText::ctor()
{
    Text::ctor();
    key = System::String::get_Empty();
}

void LocalizedText::Start()
{
    Text::Start();
    Refresh();
}

void LocalizedText::SetKey(Ref<System::String> value)
{
    key = value;
    Refresh();
}

void LocalizedText::Refresh() { SetText(LocalisedTextOf(key)); }

void LocalizedTextMesh::set_Key(Ref<System::String> value)
{
    if (System::String::Equals(key, value))
        return;
    key = value;
    Refresh();
}

void LocalizedTextMesh::Refresh()
{
    if (!RederEngine::Object::OperatorBool(textMesh))
        return;
    textMesh->set_text(LocalisedTextOf(key));
}

void InterfaceReference::Awake()
{
    if (target.Get() == nullptr)
    {
        value = nullptr;
        return;
    }
    value = Cast<IConditionSource>(target);
}

void InterfaceReference::set_Value(Ref<IConditionSource> v)
{
    target = As<RederEngine::Object>(v);
    value = v;
}

REDER_CLASS_BEGIN(LocalizedText, "", "LocalizedText")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(key);
    REDER_METHOD(Start);
    REDER_METHOD(get_Key);
    REDER_METHOD(SetKey);
    REDER_METHOD(Refresh);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LocalizedTextMesh, "", "LocalizedTextMesh")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(textMesh);
    REDER_FIELD(key);
    REDER_METHOD(Start);
    REDER_METHOD(get_Key);
    REDER_METHOD(set_Key);
    REDER_METHOD(Refresh);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InterfaceReference, "", "InterfaceReference")
    REDER_FIELD(target);
    REDER_FIELD_ACCESS(value, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
REDER_CLASS_END()
