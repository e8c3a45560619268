#include "game/sample/LocalisationProbe.h"

#include <cstdio>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/framework/localisation/Localisation.h"

void LocalisationProbe::Update()
{
    if (m_Reported)
        return;
    m_Reported = true;
    Ref<Localisation> texts = Localisation::get_Instance();
    if (!RederEngine::Object::OperatorBool(texts))
    {
        std::printf("LocalisationProbe: no Localisation asset\n");
        return;
    }
    for (Ref<LanguageEnumerator> walk = texts->get_LanguageIds()->GetEnumerator(); walk->MoveNext();)
    {
        const int32_t language = static_cast<int32_t>(walk->get_Current());
        texts->SetLanguage(language);
        Ref<System::String> text;
        const bool found = texts->TryLookup(key, text);
        std::printf("LocalisationProbe: %d %s %s\n", language, key->ToUtf8().c_str(), found ? text->ToUtf8().c_str() : "(missing)");
    }
    std::printf("LocalisationProbe: current %d\n", texts->get_CurrentLanguage());
}

REDER_CLASS_BEGIN(LocalisationProbe, "", "LocalisationProbe")
    REDER_FIELD(key);
    REDER_FIELD_ACCESS(m_Reported, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
