// What the canvas tests share: a recording device, an 800 x 600 screen, canvases and UI elements
// on their own GameObjects, quad meshes and materials over a one-pass shader.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/ScreenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"

class CanvasTestScreen : public ScreenManager
{
public:
    int32_t GetWidth() const override { return 800; }
    int32_t GetHeight() const override { return 600; }
};

class CanvasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        SetScreenManagerFactory([]() -> ScreenManager* { return new CanvasTestScreen(); });
        CreateScreenManager();
        SetErrorShader(ShaderWithPasses("Hidden/InternalErrorShader", 1));
    }
    void TearDown() override
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            if (IsRegisteredInstanceID(*it))
                DestroyObjectHighLevel(FindRegisteredObject(*it));
        UI::GetCanvasManager().UpdateCanvases();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (IsRegisteredInstanceID(*it))
                DestroyObject(FindRegisteredObject(*it));
        UI::ReleaseDefaultUIMaterials();
        SetErrorShader(nullptr);
        DestroyScreenManager();
        SetScreenManagerFactory(nullptr);
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }

    Shader* ShaderWithPasses(const char* name, int passCount)
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        for (int i = 0; i < passCount; ++i)
        {
            SerializedPass& pass = subShader.m_Passes.emplace_back();
            for (int stage : {1, 2})
            {
                pass.m_ProgramMask |= 1u << stage;
                pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
            }
        }
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return Track(shader);
    }
    Material& MakeMaterial(const char* name = "UI Material")
    {
        Material* material = Material::CreateMaterial(ShaderWithPasses("UI/Test", 1), 0);
        material->SetName(name);
        return *Track(material);
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    GameObject& MakeObject(const char* name, std::initializer_list<const char*> components, Transform* parent, bool active = true)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, components);
        m_GameObjects.push_back(gameObject->GetInstanceID());
        if (parent != nullptr)
            gameObject->GetTransform()->SetParent(parent, false);
        if (active)
            gameObject->Activate();
        return *gameObject;
    }
    // A canvas of the given render mode, set before it joins the manager.
    UI::Canvas& MakeCanvas(const char* name, int mode, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeObject(name, {"RectTransform", "Canvas"}, parent, false);
        UI::Canvas& canvas = *gameObject.QueryComponent<UI::Canvas>();
        canvas.SetRenderMode(mode);
        gameObject.Activate();
        return canvas;
    }
    Camera& MakeCamera(const char* name = "Camera")
    {
        GameObject& gameObject = MakeObject(name, {"Transform", "Camera"}, nullptr);
        return *gameObject.QueryComponent<Camera>();
    }
    UI::CanvasRenderer& MakeElement(const char* name, Transform* parent)
    {
        GameObject& gameObject = MakeObject(name, {"RectTransform", "CanvasRenderer"}, parent);
        return *gameObject.QueryComponent<UI::CanvasRenderer>();
    }
    static Transform* TransformOf(Reder::Component& component) { return component.GetGameObject().GetTransform(); }

    // Quads (x, y, w, h) in the element's space, one sub-mesh each, vertex colours white.
    Mesh& QuadMesh(std::initializer_list<Rectf> quads, const char* name = "Quads")
    {
        Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
        mesh->SetName(name);
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        std::vector<float> uvs;
        for (const Rectf& r : quads)
        {
            const float xs[4] = {r.x, r.x, r.x + r.width, r.x + r.width};
            const float ys[4] = {r.y, r.y + r.height, r.y + r.height, r.y};
            for (int i = 0; i < 4; ++i)
            {
                positions.emplace_back(xs[i], ys[i], 0.0f);
                colors.emplace_back(255, 255, 255, 255);
                uvs.push_back(i >= 2 ? 1.0f : 0.0f);
                uvs.push_back(i == 1 || i == 2 ? 1.0f : 0.0f);
            }
        }
        mesh->SetPositions(positions.data(), positions.size());
        mesh->SetColors32(colors.data(), colors.size());
        mesh->SetUvChannel(0, uvs.data(), 2, positions.size() );
        mesh->SetSubMeshCount(quads.size(), false);
        for (uint32_t q = 0; q < quads.size(); ++q)
        {
            const uint32_t b = 4 * q;
            const uint32_t indices[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
            mesh->SetIndices(int(q), kPrimitiveTriangles, indices, 6, true, 0);
        }
        mesh->RecalculateBounds();
        return *mesh;
    }
    // One sub-mesh of n vertices: a fan of triangles over a w x h rectangle at (x, y).
    Mesh& GridMesh(uint32_t vertexCount, Rectf rect)
    {
        Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
        std::vector<Vector3f> positions(vertexCount);
        for (uint32_t i = 0; i < vertexCount; ++i)
            positions[i] = Vector3f(rect.x + rect.width * float(i % 2), rect.y + rect.height * float((i / 2) % 2), 0.0f);
        mesh->SetPositions(positions.data(), positions.size());
        std::vector<uint32_t> indices;
        for (uint32_t i = 0; i + 2 < vertexCount; i += 3)
            indices.insert(indices.end(), {i, i + 1, i + 2});
        mesh->SetIndices(-1, kPrimitiveTriangles, indices.data(), indices.size(), true, 0);
        return *mesh;
    }
    UI::CanvasRenderer& MakeQuadElement(const char* name, Transform* parent, Rectf rect, Material& material, Texture* texture = nullptr)
    {
        UI::CanvasRenderer& renderer = MakeElement(name, parent);
        renderer.SetMesh(&QuadMesh({rect}));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(&material, 0);
        if (texture != nullptr)
            renderer.SetTexture(texture);
        return renderer;
    }
    static void UpdateCanvases() { UI::GetCanvasManager().UpdateCanvases(); }

    RecordingGfxDevice m_Device;
    std::vector<InstanceID> m_GameObjects;
    std::vector<InstanceID> m_Objects;
};
