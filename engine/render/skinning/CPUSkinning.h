// CPU deformation of a skinned mesh: blend shapes first, then up to four bone matrices per vertex.
// Vertices are packed floats: position (12 bytes), + normal (24), + tangent with w (40).
#pragma once

struct SkinDeformInfo;

// Runs the deform on the calling thread. A null destination does nothing.
void DeformSkinnedMesh(SkinDeformInfo& info);
// Job entry: the mapped output (when set) becomes the destination; owned records are released.
void SkinDeformJob(SkinDeformInfo* info);
// The same deform without the core kernels, for comparing and for layouts they decline.
// False when the bones per vertex value is not 1, 2 or 4.
bool DeformSkinnedMeshGeneric(const SkinDeformInfo& info, const void* source);
