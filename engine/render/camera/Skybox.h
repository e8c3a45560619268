// The sky drawn around a camera that clears with the skybox: a six-sided box, one face per pass,
// for a material whose shader has exactly six passes, else a generated sky sphere with every
// pass; the sun is set as the main light first.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/math/Vector3.h"
#include "engine/objects/PPtr.h"

class Camera;
class GameObject;
class GfxDevice;
class Material;

// The camera component that gives the camera on its GameObject a sky material of its own.
class Skybox
{
public:
    explicit Skybox(GameObject& gameObject) : m_GameObject(&gameObject) {}
    ~Skybox() { RemoveFromManager(); }
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // The camera on the GameObject clears with this sky while the component is enabled.
    void AddToManager();
    void RemoveFromManager();

    PPtr<Material> m_CustomSkybox;

private:
    GameObject* m_GameObject;
    int32_t m_CameraID = 0;
};

// The component's material (loaded if needed), or null without one.
Material* GetSkyboxComponentMaterial(const Skybox* skybox);

void RenderSkybox(Material* material, Camera& camera);
void DrawSkyboxFace(Material& material, int face);
void DrawSkyboxSphere(Material& material);
void SetupSkyboxSun(Camera& camera, GfxDevice& device);
// Deletes the sky's vertex buffers and forgets the sphere declaration (run when the graphics
// device shuts down).
void ReleaseSkyboxBuffers();

// The sky sphere as a triangle list: the octahedron subdivided three times (512 triangles), then
// horizonPasses (0-2) passes that split the triangles near the horizon.
std::vector<Vector3f> BuildSkySphereTriangles(int horizonPasses);
