// The sky drawn around a camera that clears with the skybox: a six-sided box, one face per pass,
// for a material whose shader has exactly six passes, else a generated sky sphere with every
// pass; the sun is set as the main light first.
#pragma once
#include <vector>
#include "engine/core/math/Vector3.h"

class Camera;
class GfxDevice;
class Material;

void RenderSkybox(Material* material, Camera& camera);
void DrawSkyboxFace(Material& material, int face);
void DrawSkyboxSphere(Material& material);
void SetupSkyboxSun(Camera& camera, GfxDevice& device);
// Forgets the generated geometry (device shut-down or reset).
void ReleaseSkyboxBuffers();

// The sky sphere as a triangle list: the octahedron subdivided three times (512 triangles), then
// horizonPasses (0-2) passes that split the triangles near the horizon.
std::vector<Vector3f> BuildSkySphereTriangles(int horizonPasses);
