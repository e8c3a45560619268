// Video clips of a description: "video NAME from FILE.webm" stores the file, "video NAME generate
// W H FPS COLOUR:FRAMES ..." a clip of flat colours made by the clip writer. Either way the WebM
// bytes go into the bundle's resource file and the VideoClip names their slice.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Object;
struct BundleAsset;

// Null with a message when the bytes are not a WebM clip the engine plays.
Object* MakeVideoClip(const BundleAsset& asset, std::vector<uint8_t>& resourceBytes, std::string& error);
// The WebM bytes of a generated clip; empty when the encoder fails.
std::vector<uint8_t> MakeGeneratedVideoBytes(const BundleAsset& asset);
