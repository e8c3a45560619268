#include <iterator>
#include "api/core/CoreModule.h"
#include "api/core/tests/RenderApiTestAssembly.h"
#include "engine/materials/Material.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/layers/GUIElement.h"
#include "engine/render/layers/GUILayer.h"
#include "engine/render/tests/bindings/ViewBindingsTestSupport.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/testing/ShaderTestMain.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

extern const ManagedAssemblyEntry kPipelineCameraTestAssembly;

int main(int argc, char** argv)
{
    return RunShaderTestProgram(argc, argv, [] {
        Shader::RegisterClass("Core");
        ScriptMapper::RegisterClass("Core");
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        RenderTexture::RegisterClass("Core");
        Material::RegisterClass("Core");
        Camera::RegisterClass("Core");
        GUIElement::RegisterClass("Core");
        GUILayer::RegisterClass("Core");
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kRenderApiTestAssembly);
        LoadManagedAssembly(kPipelineCameraTestAssembly);
        SetInternalCallClassList(kViewBindingClasses, kViewBindingClassCount);
        RegisterAllInternalCalls();
    });
}
