#include "packages/ui-toolkit/core/UIToolkit.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/AspectRatioFitter.h"
#include "packages/ui-toolkit/core/CanvasGraphicsTable.h"
#include "packages/ui-toolkit/core/CanvasScaler.h"
#include "packages/ui-toolkit/core/ContentSizeFitter.h"
#include "packages/ui-toolkit/core/ClipRegistry.h"
#include "packages/ui-toolkit/core/FontRebuildTracker.h"
#include "packages/ui-toolkit/core/FontSettings.h"
#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/GraphicInterfaces.h"
#include "packages/ui-toolkit/core/GridLayoutGroup.h"
#include "packages/ui-toolkit/core/LayoutElement.h"
#include "packages/ui-toolkit/core/LayoutGroupBase.h"
#include "packages/ui-toolkit/core/LayoutQuery.h"
#include "packages/ui-toolkit/core/LayoutRebuildRequest.h"
#include "packages/ui-toolkit/core/LinearLayoutGroup.h"
#include "packages/ui-toolkit/core/Mask.h"
#include "packages/ui-toolkit/core/MaskHierarchy.h"
#include "packages/ui-toolkit/core/MaskedGraphic.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/events/EventDispatch.h"
#include "packages/ui-toolkit/events/EventSystem.h"
#include "packages/ui-toolkit/events/EventTrigger.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"
#include "packages/ui-toolkit/core/RawImage.h"
#include "packages/ui-toolkit/core/RectMask2D.h"
#include "packages/ui-toolkit/core/SpriteState.h"
#include "packages/ui-toolkit/core/StencilMaterialCache.h"
#include "packages/ui-toolkit/core/Text.h"
#include "packages/ui-toolkit/core/Tweens.h"
#include "packages/ui-toolkit/core/UIObjectUtil.h"
#include "packages/ui-toolkit/core/UIRebuildScheduler.h"
#include "packages/ui-toolkit/core/VertexHelper.h"
#include "packages/ui-toolkit/events/EventRecords.h"
#include "packages/ui-toolkit/events/RaycasterBase.h"
#include "packages/ui-toolkit/core/DisplayPointerUtil.h"
#include "packages/ui-toolkit/events/InputSource.h"
#include "packages/ui-toolkit/core/PhysicsRaycastBridge.h"
#include "packages/ui-toolkit/events/GraphicRaycaster.h"
#include "packages/ui-toolkit/events/PhysicsRaycaster.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/MeshEffect.h"
#include "packages/ui-toolkit/core/Toggle.h"
#include "packages/ui-toolkit/core/Dropdown.h"
#include "packages/ui-toolkit/core/InputField.h"
#include "packages/ui-toolkit/core/UIControlFactory.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/core/Scrollbar.h"
#include "packages/ui-toolkit/core/ScrollRect.h"
#include "packages/ui-toolkit/events/StandaloneInputModule.h"
#include "packages/ui-toolkit/events/TouchInputModule.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineUI)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::RebuildStage);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ColorTweenChannels);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ColorTween);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::FloatTween);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IRebuildElement);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::UIRebuildScheduler);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IClipSource);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ClipRegistry);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ClipRectMath);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ITweenable);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ColorTweenEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::FloatTweenEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::VertexHelper);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::PropertySetter);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::VertexUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::FontSettings);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::UIComponent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IMeshModifier);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IRenderMaterialModifier);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IRaycastHitFilter);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Graphic);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::CanvasGraphicsTable);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IStencilMaskable);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IRectClippable);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::StencilMaterialEntry);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::StencilMaterialCache);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::SpriteState);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::MaskHierarchy);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Mask);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::CullStateChangedEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::MaskedGraphic);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ILayoutSizeProvider);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ILayoutDriver);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ILayoutContainer);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ILayoutSelfDriver);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ILayoutIgnorable);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::LayoutElement);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::LayoutQuery);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::LayoutRebuildRequest);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::LayoutGroupBase);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::LinearLayoutGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::HorizontalLayoutGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::VerticalLayoutGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::GridLayoutGroup);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::FitMode);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ContentSizeFitter);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::AspectFitMode);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::AspectRatioFitter);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::CanvasScaleMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ScreenMatchMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::PhysicalUnit);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::CanvasScaler);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Text);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::RawImage);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ImageDrawMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ImageFillKind);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Image);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::CanvasRectClipper);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::RectMask2D);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::FontRebuildTracker);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::NavDirection);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::PointerButton);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::EventRecord);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::RaycastResult);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::RaycasterBase);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::RaycasterRegistry);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::SystemEventRecord);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::AxisEventRecord);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::PointerEventRecord);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::EventTriggerKind);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IUIEventListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IPointerEnterListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IPointerExitListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IPointerDownListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IPointerUpListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IPointerClickListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IPotentialDragListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IBeginDragListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IDragListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IEndDragListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IDropListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IScrollListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ISelectedUpdateListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ISelectListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IDeselectListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::IMoveListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ISubmitListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ICancelListener);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::EventDispatch);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::InputModuleBase);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::EventSystem);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::EventTriggerCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::EventTriggerEntry);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::EventTrigger);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::DisplayPointerUtil);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::UIObjectUtil);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::InputSource);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ButtonFrameChange);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::MouseButtonFrame);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::TrackedMouseButton);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::MouseFrameState);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::PointerModuleBase);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::StandaloneInputMode);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::StandaloneInputModule);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::TouchInputModule);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::PhysicsRaycastBridge);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::BlockerKinds);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::GraphicRaycaster);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::PhysicsRaycaster);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Physics2DRaycaster);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::NavigationMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::Navigation);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::TransitionColors);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::TransitionTriggers);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::SelectionState);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::Transition);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Selectable);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ButtonClickEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Button);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::BaseMeshEffect);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Shadow);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Outline);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::PositionAsUV1);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ToggleTransition);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ToggleValueEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Toggle);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ToggleGroup);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::SliderDirection);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::SliderAxis);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::SliderValueEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Slider);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::BarDirection);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::BarAxis);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ScrollbarValueEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Scrollbar);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::ScrollMovement);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::BarVisibility);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ScrollValueEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::ScrollRect);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::DropdownOption);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::DropdownOptionList);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::DropdownValueEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::DropdownRow);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::Dropdown);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::InputContentKind);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::InputLineMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::InputEntryKind);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::CharValidationKind);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::EditResult);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::CharValidator);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::InputEndEditEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::InputTextChangedEvent);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::InputField);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UI::UIControlSprites);
    REDER_ASSEMBLY_CLASS(RederEngine::UI::UIControlFactory);
REDER_ASSEMBLY_END()
