// A GLES device on Mesa with the camera module, the render managers and sprite nodes installed;
// the objects a test tracks are destroyed after it.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/TextureFormat.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

// Shader text the test shaders share; adjacent string literals join them.
// The vertex program: object space to clip space, nothing else.
#define MESA_OBJECT_VERTEX_PROGRAM \
    "#ifdef VERTEX\n" \
    "in highp vec4 in_POSITION0;\n" \
    "uniform highp mat4 reder_ObjectToWorld;\n" \
    "uniform highp mat4 reder_MatrixVP;\n" \
    "void main()\n" \
    "{\n" \
    "    gl_Position = reder_MatrixVP * (reder_ObjectToWorld * in_POSITION0);\n" \
    "}\n" \
    "#endif\n"
// A pass of the light mode with culling off, depth writes on and LessEqual, up to its GLSL.
#define MESA_PASS_HEADER(lightMode) "pass\ntag LIGHTMODE " lightMode "\ncull 0\nzwrite 1\nztest 4\nvariant\nglsl\n#version 300 es\n"
// A "DEFERRED" pass of a white object facing the camera: albedo white, normal towards -z, full
// emission; it writes depth (sprites do not by default), which local lights read back.
#define MESA_WHITE_GBUFFER_PASS \
    MESA_PASS_HEADER("DEFERRED") MESA_OBJECT_VERTEX_PROGRAM \
    "#ifdef FRAGMENT\n" \
    "precision mediump float;\n" \
    "layout(location = 0) out mediump vec4 out_Albedo;\n" \
    "layout(location = 1) out mediump vec4 out_Specular;\n" \
    "layout(location = 2) out mediump vec4 out_Normal;\n" \
    "layout(location = 3) out mediump vec4 out_Emission;\n" \
    "void main()\n" \
    "{\n" \
    "    out_Albedo = vec4(1.0);\n" \
    "    out_Specular = vec4(0.0);\n" \
    "    out_Normal = vec4(0.5, 0.5, 0.0, 1.0);\n" \
    "    out_Emission = vec4(1.0);\n" \
    "}\n" \
    "#endif\n" \
    "end\n"

// One shader's statements of the engine's built-in shader list, from its "shader" line to the next
// one; empty when the list has no such shader.
inline std::string BuiltinShaderText(const std::string& name)
{
    std::ifstream in(REDER_BUILTIN_SHADERS);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string all = buffer.str();
    const size_t start = all.find("shader " + name + " id ");
    if (start == std::string::npos)
        return std::string();
    const size_t end = all.find("\nshader ", start + 1);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class RenderOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
        CreateGlobalShaderState();
        InstallSpriteRendererSpriteResolver();
        InstallSpriteNodeCallbacks();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            RenderTexture::SetBackBufferActive();
            for (GameObject* gameObject : m_GameObjects)
                DestroyObjectHighLevel(gameObject);
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObject(*it);
            DestroyGlobalShaderState();
            DestroyRenderManager();
            DestroyRenderBufferManager();
            DestroyRenderSurfaceRegistry();
            GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
            SetCurrentCamera(nullptr);
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnMesa::TearDown();
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    // Packed from its description and loaded back from the stored bytes, as a bundle's shader is;
    // null (with a failure) when the description does not pack.
    Shader* LoadPackedShader(const char* source)
    {
        ShaderPackDescription description;
        std::vector<std::string> errors;
        if (!ParseShaderPackDescription(source, description, errors))
        {
            ADD_FAILURE() << (errors.empty() ? "" : errors[0]);
            return nullptr;
        }
        std::vector<PackedShader> packed = PackShaders(description);
        if (packed.size() != 1u)
        {
            ADD_FAILURE() << packed.size() << " shaders packed";
            DestroyPackedShaders(packed);
            return nullptr;
        }
        dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
        DestroyPackedShaders(packed);
        Shader* shader = Track(NewObject<Shader>());
        if (!ReadBinaryBytes(*shader, bytes))
        {
            ADD_FAILURE() << "the packed shader does not read back";
            return nullptr;
        }
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        return shader;
    }

    // A sprite over a white 4 × 4 texture, drawn with the material (one unit wide at 4 pixels per unit).
    SpriteRenderer& MakeWhiteSprite(Material* material, const Vector3f& position, float pixelsPerUnit = 4.0f)
    {
        Texture2D* white = Track(NewObject<Texture2D>(kMemTexture));
        white->ResetToDefaults();
        EXPECT_TRUE(white->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
        std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
        white->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
        white->Apply(false, false);
        Sprite* sprite = Track(Sprite::CreateSprite(white, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, 0, Vector4f(0, 0, 0, 0), false));
        GameObject* spriteObject = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
        m_GameObjects.push_back(spriteObject);
        spriteObject->GetTransform()->SetLocalPosition(position);
        SpriteRenderer& renderer = *spriteObject->QueryComponent<SpriteRenderer>();
        renderer.SetMaterial(material->GetInstanceID(), 0);
        renderer.SetSprite(sprite->GetInstanceID());
        return renderer;
    }
    // A created square render texture of the size, destroyed after the test.
    RenderTexture* MakeTarget(int size)
    {
        RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
        target->ResetToDefaults();
        target->AwakeAfterLoad(AwakeMode(0));
        target->SetWidth(size);
        target->SetHeight(size);
        EXPECT_TRUE(target->Create());
        return target;
    }
    // An orthographic camera (size 1) at the position, clearing to black into a new square target.
    RenderTexture* MakeCameraWithTarget(const Vector3f& position, int size)
    {
        RenderTexture* target = MakeTarget(size);
        GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
        m_GameObjects.push_back(cameraObject);
        cameraObject->GetTransform()->SetLocalPosition(position);
        Camera& camera = *cameraObject->QueryComponent<Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.0f);
        camera.SetClearFlags(2);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetTargetTexture(target);
        return target;
    }
    // The player's frame (renderers take their transforms, then cameras render), read back as RGBA bytes.
    std::vector<uint8_t> RenderAndRead(RenderTexture* target, int size)
    {
        UpdateAllRenderersOfFrame();
        GetRenderManager().RenderOffscreenCameras();
        std::vector<uint8_t> read(size_t(size) * size_t(size) * 4u, 0);
        RenderTexture::SetActive(target);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, size, size, read.data()));
        return read;
    }
    static std::vector<uint8_t> PixelAt(const std::vector<uint8_t>& read, int size, int x, int y)
    {
        const size_t at = (size_t(y) * size_t(size) + size_t(x)) * 4u;
        return std::vector<uint8_t>(read.begin() + ptrdiff_t(at), read.begin() + ptrdiff_t(at + 4));
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};
