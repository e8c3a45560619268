#include "api/imgui/IMGUIModule.h"

#include "api/imgui/Event.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUIClip.h"
#include "api/imgui/GUIContent.h"
#include "api/imgui/GUILayoutControls.h"
#include "api/imgui/GUILayoutEntry.h"
#include "api/imgui/GUILayoutUtility.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "api/imgui/GUIUtility.h"
#include "api/imgui/SliderControl.h"
#include "api/imgui/TextEditor.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineIMGUIModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::EventType);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::EventModifiers);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::FocusType);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::ToolbarSizing);
    REDER_ASSEMBLY_CLASS(RederEngine::Event);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIContent);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIStyleState);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIStyle);
    REDER_ASSEMBLY_CLASS(RederEngine::GUISettings);
    REDER_ASSEMBLY_CLASS(RederEngine::GUISkin::SkinChangedCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::GUISkin);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIExitException);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIControlStateCache);
    REDER_ASSEMBLY_CLASS(RederEngine::GUITargetAttribute);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::GUI);
    REDER_ASSEMBLY_CLASS(RederEngine::GUI::WindowFunction);
    REDER_ASSEMBLY_CLASS(RederEngine::SliderState);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIClip);
    REDER_ASSEMBLY_CLASS(RederEngine::ScrollViewState);
    REDER_ASSEMBLY_CLASS(RederEngine::GUISizeOption);
    REDER_ASSEMBLY_CLASS(RederEngine::GUILayoutEntry);
    REDER_ASSEMBLY_CLASS(RederEngine::GUILayoutGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIScrollGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIWrappingEntry);
    REDER_ASSEMBLY_CLASS(RederEngine::GUILayoutRoots);
    REDER_ASSEMBLY_CLASS(RederEngine::GUILayoutUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::GUILayoutControls);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::EditOp);
    REDER_ASSEMBLY_CLASS(RederEngine::TextEditor);
REDER_ASSEMBLY_END()
