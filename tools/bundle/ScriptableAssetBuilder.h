// Managed ScriptableObject assets: a script-hosting object with no GameObject, its script asset
// shared with the components' and written before it.
#pragma once
#include <string>
#include <vector>
#include "tools/bundle/BundleDescription.h"
#include "tools/bundle/ObjectBuilder.h"

class MonoBehaviour;
class Object;

// The script asset of every scriptable and pose asset's class, made now so that the files
// written before the assets know them. False with one "FILE:LINE: ..." message.
bool PrepareAssetScripts(const std::vector<BundleAsset>& assets, BuildContext& context, std::string& error);

// A fresh host of the ScriptableObject class (simple or full name) with its managed instance;
// null with a message.
MonoBehaviour* MakeScriptableHost(const std::string& className, const std::string& assembly, BuildContext& context, std::string& error);

// "scriptable CLASS NAME ...": the host, its script fields still unset.
Object* MakeScriptableAsset(const BundleAsset& asset, BuildContext& context, std::string& error);

// The statements' script fields on the hosts made before. Run once every asset and template
// exists, so that a scriptable asset may refer to a template's prefab as well as to any asset.
bool AssignScriptableFields(const std::vector<BundleAsset>& assets, BuildContext& context, std::string& error);
