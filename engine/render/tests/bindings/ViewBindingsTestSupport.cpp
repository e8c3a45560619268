#include "engine/render/tests/bindings/ViewBindingsTestSupport.h"

#include <iterator>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/render/camera/CameraBindings.h"
#include "engine/render/camera/ScriptableRenderContextBindings.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/render/bindings/GraphicsBindings.h"
#include "engine/render/bindings/ScreenBindings.h"
#include "platform/ios/display/DisplayBindings.h"

const InternalCallClassEntry kViewBindingClasses[] = {
    {"RederEngine.Camera", &RegisterCameraInternalCalls},
    {"RederEngine.Experimental.Rendering.ScriptableRenderContext", &RegisterScriptableRenderContextInternalCalls},
    {"RederEngine.Cursor", &RegisterCursorInternalCalls},
    {"RederEngine.Display", &RegisterDisplayInternalCalls},
    {"RederEngine.GeometryUtility", &RegisterGeometryUtilityInternalCalls},
    {"RederEngine.Graphics", &RegisterGraphicsInternalCalls},
    {"RederEngine.GUILayer", &RegisterGUILayerInternalCalls},
    {"RederEngine.Screen", &RegisterScreenInternalCalls},
};
const size_t kViewBindingClassCount = std::size(kViewBindingClasses);

void ViewBindingsTest::SetUp()
{
    CameraRenderTest::SetUp();
    InstallManagedObjectBinding();
    LogCapture quiet; // the engine assembly lacks some of the classes the lookup tables name
    m_Manager = NewObject<MonoManager>();
    m_Manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll"}, {2, 2});
    m_Manager->AwakeAfterLoad(kAwakeAfterLoad);
    SetGameManagerByIndex(kManagerMonoManager, m_Manager);
}

void ViewBindingsTest::TearDown()
{
    CameraRenderTest::TearDown();
    SetGameManagerByIndex(kManagerMonoManager, nullptr);
    DestroyObject(m_Manager);
    UninstallManagedObjectBinding();
}

System::Object* ViewBindingsTest::Managed(Object* native)
{
    return GetOrCreateManagedObject(native);
}
