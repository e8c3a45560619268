// Writes a player bundle from its description: BUNDLE/Info.txt (the application's identifier,
// build and version as key=value lines), BUNDLE/Data/boot.config, and the serialized files
// "globalgamemanagers" (every global manager class the player registers, each at local ID
// slot + 1; the running scripting manager with every script asset, the Resources index, the
// tag manager's tags and layers) with "globalgamemanagers.assets" (its preload table, then a
// script asset for each script class used), "resources.assets" (the named assets, then each
// template's objects), and for scene i "level<i>" (its GameObjects with their Transforms, then
// its components, in description order) with "sharedassets<i>.assets" (its preload table),
// packed into Data/"data.reder3d" or loose.
// The engine's classes must be registered, the file system created and the scripting manager
// running with the player's assemblies.
#pragma once
#include <string>

struct BundleDescription;

struct BundleWriteResult
{
    int fileCount = 0;   // serialized files written
    int objectCount = 0; // objects stored in them
};

// Everything is made in memory and written to BUNDLE.partial first; only when all of it is
// written do the files replace ours in the data folder (nothing else there is touched). False
// with a one-line message ("FILE:LINE: ..." for a statement's fault), the bundle left as it was.
bool WriteBundle(const BundleDescription& description, const std::string& bundlePath, BundleWriteResult& result, std::string& error);
