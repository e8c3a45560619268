#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"

#include "api/text/TextRenderingModule.h"
#include "engine/scripting/bindings/ScreenABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/textures/ScreenManager.h"

namespace imgui_script_tests
{
void GuiProbeScript::OnGUI()
{
    Ref<RE::Event> e = RE::Event::get_current();
    s_Types.push_back(int32_t(e->get_type()));
    RE::GUIUtility::GetControlID(RE::FocusType::Keyboard);
    if (s_ThrowExit)
        ThrowNew<RE::GUIExitException>();
    if (s_Throw)
        ThrowNew<System::InvalidOperationException>(Str("probe failed"));
    if (e->get_type() == RE::EventType::MouseDown)
        e->Use();
}

bool GuiProbeScript::FailingEndGUI(Ref<System::Exception>)
{
    ThrowNew<System::ArgumentException>(Str("end failed"));
    return true;
}

REDER_CLASS_BEGIN(GuiProbeScript, "", "GuiProbeScript")
    REDER_METHOD(OnGUI);
    REDER_METHOD(FailingEndGUI);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiTargetScript, "", "GuiTargetScript")
    REDER_METHOD(OnGUI).Attribute<RE::GUITargetAttribute>(5);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiTargetOverrideScript, "", "GuiTargetOverrideScript")
    REDER_METHOD(OnGUI);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiTargetSubAttribute, "", "GuiTargetSubAttribute")
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiSubTargetScript, "", "GuiSubTargetScript")
    REDER_METHOD(OnGUI).Attribute<GuiTargetSubAttribute>();
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiPrivateTargetScript, "", "GuiPrivateTargetScript")
    REDER_METHOD(OnGUI).Access(kFieldPrivate).Attribute<RE::GUITargetAttribute>(2);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GuiStyleHolder, "", "GuiStyleHolder")
    REDER_FIELD(style);
    REDER_FIELD(styles);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterGuiTestsAssembly)
    REDER_ASSEMBLY_CLASS(GuiProbeScript);
    REDER_ASSEMBLY_CLASS(GuiTargetScript);
    REDER_ASSEMBLY_CLASS(GuiTargetOverrideScript);
    REDER_ASSEMBLY_CLASS(GuiTargetSubAttribute);
    REDER_ASSEMBLY_CLASS(GuiSubTargetScript);
    REDER_ASSEMBLY_CLASS(GuiPrivateTargetScript);
    REDER_ASSEMBLY_CLASS(GuiStyleHolder);
REDER_ASSEMBLY_END()

// The screen size that layout solves read, from the test's screen manager.
void RegisterTestScreenCalls()
{
    RegisterInternalCall<icall::Screen_get_width>([]() -> int32_t { return GetScreenManagerPtr() != nullptr ? GetScreenManagerPtr()->GetWidth() : 0; });
    RegisterInternalCall<icall::Screen_get_height>([]() -> int32_t { return GetScreenManagerPtr() != nullptr ? GetScreenManagerPtr()->GetHeight() : 0; });
}

// The platform the scripts see, so that a test can pick the phone's or a desktop's text fields.
void RegisterTestPlatformCall()
{
    RegisterInternalCall<icall::Application_get_platform>([]() -> int32_t { return IMGUIScriptTest::s_Platform; });
}

void RegisterTestSystemInfoCall()
{
    RegisterInternalCall<icall::SystemInfo_GetOperatingSystemFamily>([]() -> int32_t { return IMGUIScriptTest::s_OperatingSystemFamily; });
}

void StartIMGUIScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kIMGUIModuleAssembly);
        LoadManagedAssembly(kTextRenderingModuleAssembly); // styles' fonts are managed fonts
        LoadManagedAssembly({"GuiTests.dll", &imgui_script_tests::RegisterGuiTestsAssembly});
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kIMGUIBindingClasses, kIMGUIBindingClasses + kIMGUIBindingClassCount);
        classes.push_back({"RederEngine.Screen", &RegisterTestScreenCalls});
        classes.push_back({"RederEngine.Application", &RegisterTestPlatformCall});
        classes.push_back({"RederEngine.SystemInfo", &RegisterTestSystemInfoCall});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace imgui_script_tests
