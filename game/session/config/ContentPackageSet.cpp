#include "game/session/config/ContentPackageSet.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

void ContentPackageSet::ctor()
{
    packages = New<System::Collections::Generic::List<ContentPackage>>();
}

void ContentPackageSet::StartLoading()
{
    loading = true;
}

REDER_CLASS_BEGIN(ContentPackage, "", "ContentPackage")
    REDER_FIELD(name);
    REDER_FIELD(progress);
    REDER_FIELD(message);
    REDER_METHOD(get_Name);
    REDER_METHOD(get_Progress);
    REDER_METHOD(get_Message);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ContentPackageSet, "", "ContentPackageSet")
    REDER_FIELD(packages);
    REDER_FIELD(loading);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartLoading);
    REDER_METHOD(get_IsLoading);
REDER_CLASS_END()
