#include "game/framework/localisation/LocalisationClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/localisation/Localisation.h"
#include "game/framework/localisation/LocalisationEntry.h"

void RegisterLocalisationClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(LocalisationEntry);
    REDER_ASSEMBLY_CLASS(LocalisationLanguage);
    REDER_ASSEMBLY_CLASS(LanguageEnumerator);
    REDER_ASSEMBLY_CLASS(LanguageIdSequence);
    REDER_ASSEMBLY_CLASS(Localisation);
}
