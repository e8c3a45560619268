#include "tools/bundle/ScriptableAssetBuilder.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "tools/bundle/ClassResolver.h"

namespace
{
// The classes a pose asset is made of.
const char* const kPoseClasses[] = {"FrameAtlas", "PoseAnimationAsset"};
const char* const kShapeStyleClasses[] = {"FrameAtlas", "ShapeStyle"};

bool FindScriptable(const std::string& className, const std::string& assembly, BuildContext& context, ScriptClass& found, std::string& error)
{
    const std::string key = "scriptable:" + assembly + ":" + className;
    auto known = context.scriptClasses.find(key);
    if (known != context.scriptClasses.end())
        return found = known->second, true;
    if (!FindScriptClass(className, assembly, found, error, ScriptBase::kScriptableObject))
        return false;
    context.scriptClasses[key] = found;
    return true;
}
} // namespace

bool PrepareAssetScripts(const std::vector<BundleAsset>& assets, BuildContext& context, std::string& error)
{
    for (const BundleAsset& asset : assets)
    {
        std::vector<std::string> classes;
        if (asset.kind == BundleAsset::kScriptable)
            classes.push_back(asset.source);
        else if (asset.kind == BundleAsset::kPose)
            classes.assign(std::begin(kPoseClasses), std::end(kPoseClasses));
        else if (asset.kind == BundleAsset::kShapeStyle)
            classes.assign(std::begin(kShapeStyleClasses), std::end(kShapeStyleClasses));
        for (const std::string& className : classes)
        {
            ScriptClass found;
            if (!FindScriptable(className, asset.kind == BundleAsset::kScriptable ? asset.assembly : std::string(), context, found, error))
                return error = asset.where.Where() + ": " + error, false;
            LogCapture quiet;
            ScriptFor(found, context);
        }
    }
    return true;
}

MonoBehaviour* MakeScriptableHost(const std::string& className, const std::string& assembly, BuildContext& context, std::string& error)
{
    ScriptClass found;
    if (!FindScriptable(className, assembly, context, found, error))
        return nullptr;
    auto* host = NewObject<MonoBehaviour>(kMemBaseObject);
    host->ResetToDefaults();
    host->SetScript(ScriptFor(found, context));
    if (!host->HasInstance())
    {
        DestroyObject(host);
        return error = "scriptable object class " + className + " cannot be made", nullptr;
    }
    return host;
}

Object* MakeScriptableAsset(const BundleAsset& asset, BuildContext& context, std::string& error)
{
    MonoBehaviour* host = MakeScriptableHost(asset.source, asset.assembly, context, error);
    if (host == nullptr)
        return nullptr;
    host->SetName(asset.name.c_str());
    return host;
}

bool AssignScriptableFields(const std::vector<BundleAsset>& assets, BuildContext& context, std::string& error)
{
    for (const BundleAsset& asset : assets)
    {
        if (asset.kind != BundleAsset::kScriptable)
            continue;
        auto made = context.assets.find(asset.name);
        if (made == context.assets.end())
            return error = asset.where.Where() + ": scriptable object " + asset.name + " was not made", false;
        if (!AssignObjectFields(*made->second, asset.fields, context, error))
            return error = error.rfind(asset.where.Where(), 0) == 0 ? error : asset.where.Where() + ": " + error, false;
    }
    return true;
}
