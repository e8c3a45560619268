// Texture mip streaming over the renderers: which renderers the streaming follows, where they
// are, which streamed textures their materials and lightmaps read, and where the cameras look
// from. Installed once by the program, after the streaming manager exists.
#pragma once

void InstallRendererTextureStreaming();
