#include "game/world/content/BundleRequest.h"

#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
Ref<System::String> ErrorWithRequest(Ref<System::String>& error, const Ref<OnDemandResourceRequest>& odr)
{
    if (odr.Get() == nullptr)
        return error;
    if (const Ref<System::String> text = odr->get_ErrorText(); text.Get() != nullptr && text->get_Length() > 0)
        error = text;
    return error;
}
} // namespace
void BundleRequest::SetResult(const Ref<RederEngine::AssetBundle>& bundle)
{
    if (dependenciesDone == dependencyCount)
    {
        Complete(bundle);
        return;
    }
    heldBundle = bundle;
    holding = true;
}

void BundleRequest::DependencyDone()
{
    dependenciesDone += 1;
    // A held none resolves too, so a bundle whose own file gave nothing never pends for ever.
    if (dependenciesDone == dependencyCount && holding)
    {
        holding = false;
        Ref<RederEngine::AssetBundle> bundle = heldBundle;
        heldBundle = nullptr;
        Complete(bundle);
    }
}

Ref<System::String> BundleRequest::get_Error()
{
    return ErrorWithRequest(error, odrRequest);
}

Ref<System::String> FileRequest::get_Error()
{
    return ErrorWithRequest(error, odrRequest);
}

void BundleFileOperation::StartFromFile(const Ref<System::String>& path)
{
    request = RederEngine::AssetBundle::LoadFromFileAsync(path);
    request->set_priority(1);
}

bool BundleFileOperation::Update()
{
    return request.Get() != nullptr && request->get_isDone();
}

Ref<RederEngine::AssetBundle> BundleFileOperation::get_Bundle()
{
    if (request.Get() == nullptr)
        return nullptr;
    Ref<RederEngine::AssetBundle> bundle = request->get_assetBundle();
    return RederEngine::Object::OperatorBool(bundle) ? bundle : nullptr;
}

Ref<System::String> BundleFileOperation::ToString()
{
    return System::String::Concat(Str("Bundle file "), name);
}

REDER_CLASS_BEGIN(BundleRequest, "", "BundleRequest")
    REDER_FIELD(dependencyCount);
    REDER_FIELD(dependenciesDone);
    REDER_FIELD(heldBundle);
    REDER_FIELD(holding);
    REDER_FIELD(odrRequest);
    REDER_FIELD(error);
    REDER_METHOD(SetResult);
    REDER_METHOD(DependencyDone);
    REDER_METHOD(get_Error);
REDER_CLASS_END()
REDER_CLASS_BEGIN(FileRequest, "", "FileRequest")
    REDER_FIELD(odrRequest);
    REDER_FIELD(error);
    REDER_METHOD(get_Error);
REDER_CLASS_END()
REDER_CLASS_BEGIN(BundleFileOperation, "", "BundleFileOperation")
    REDER_FIELD(request);
    REDER_FIELD(name);
    REDER_METHOD(StartFromFile);
    REDER_METHOD(get_Bundle);
REDER_CLASS_END()
