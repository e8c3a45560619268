// The configuration's content packages: each with a name, a load progress in [0, 1] and a message
// (none while all is well). The set starts its package queue once.
#pragma once
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

class ContentPackage final : public System::Object
{
    REDER_CLASS(ContentPackage, System::Object);
    Ref<System::String> get_Name() { return name; }
    float get_Progress() { return progress; }
    Ref<System::String> get_Message() { return message; }

    Ref<System::String> name;
    float progress;
    Ref<System::String> message;
};

class ContentPackageSet final : public System::Object
{
    REDER_CLASS(ContentPackageSet, System::Object);
    void ctor();
    // Later calls do nothing.
    void StartLoading();
    bool get_IsLoading() { return loading; }

    Ref<System::Collections::Generic::List<ContentPackage>> packages;
    bool loading;
};
