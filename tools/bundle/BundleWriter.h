// Writes a player bundle from its description: BUNDLE/Info.txt (the application's identifier,
// build and version as key=value lines), BUNDLE/Data/boot.config, and the serialized files
// "globalgamemanagers" (every global manager class the player registers, each at local ID
// slot + 1) with "globalgamemanagers.assets" (its preload table, then a script asset for each
// script class the scenes use), and for scene i "level<i>" (its GameObjects, Transforms and
// script components) with "sharedassets<i>.assets" (its preload table), packed into
// Data/"data.reder3d" or loose.
// The engine's classes must be registered and the file system created.
#pragma once
#include <string>

struct BundleDescription;

struct BundleWriteResult
{
    int fileCount = 0;   // serialized files written
    int objectCount = 0; // objects stored in them
};

// Files of ours already in the data folder are replaced or removed; nothing else is touched.
// False with a message when something cannot be made or written.
bool WriteBundle(const BundleDescription& description, const std::string& bundlePath, BundleWriteResult& result, std::string& error);
