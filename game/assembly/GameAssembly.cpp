#include "game/assembly/GameAssembly.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/AssetRegistry.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/Prefetcher.h"
#include "game/services/audio/RandomSoundPlayer.h"
#include "game/session/config/LoadPlan.h"
#include "game/world/content/BundleRequirement.h"
#include "game/world/sound/SoundRegionElement.h"
#include "game/world/content/RegionSpace.h"
#include "game/world/sound/SoundBankManager.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/world/sound/SoundEventComponents.h"
#include "game/world/sound/CueSoundPlayer.h"
#include "game/world/sound/GroundSound.h"
#include "game/presentation/controls/DecimalField.h"
#include "game/services/platform/LabelAttribute.h"
#include "game/world/shapes/RenderQueueOffsets.h"
#include "game/framework/utils/SceneLoader.h"
#include "game/services/audio/SoundObjectTracker.h"
#include "game/world/sound/SoundParameterElement.h"
#include "game/services/audio/VisibilitySound.h"
#include "game/world/camera/CameraClasses.h"
#include "game/world/camera/CameraService.h"
#include "game/characters/core/CharacterClasses.h"
#include "game/characters/hero/HeroClasses.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/world/bodies/BodyClasses.h"
#include "game/world/contraptions/ContraptionClasses.h"
#include "game/world/contraptions/ServiceClasses.h"
#include "game/session/config/ModeSettings.h"
#include "game/session/progress/ReviewStore.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/director/flow/GameFlow.h"
#include "game/presentation/panels/AnimatedPanel.h"
#include "game/services/messaging/MessageRelay.h"
#include "game/presentation/panels/CallbackLogger.h"
#include "game/presentation/panels/ReviewPrompt.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/ColliderClick.h"
#include "game/services/input/ConfigPaths.h"
#include "game/services/input/FolderCopy.h"
#include "game/presentation/panels/InputBlockingPanel.h"
#include "game/services/input/LayerTriggerFilter.h"
#include "game/services/input/PressScaleButton.h"
#include "game/services/input/StickTracker.h"
#include "game/services/input/TouchGesture.h"
#include "game/presentation/controls/TouchButton.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/UIJoystick.h"
#include "game/services/input/TouchTarget.h"
#include "game/services/input/PadRumble.h"
#include "game/services/input/TintedTextButton.h"
#include "game/services/input/PopupMarkers.h"
#include "game/services/input/UiMarkerPool.h"
#include "game/services/input/PointerFollower.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/world/level/AuxiliaryAccessor.h"
#include "game/session/interfaces/SocialService.h"
#include "game/presentation/screens/FullScreenVideoBinding.h"
#include "game/director/social/FloatingMessage.h"
#include "game/director/social/PlatformConfigAsset.h"
#include "game/director/social/RegionRecord.h"
#include "game/director/social/RegionTracker.h"
#include "game/services/platform/MethodCallList.h"
#include "game/services/platform/InspectorValueAttribute.h"
#include "game/services/platform/InspectorTextAttribute.h"
#include "game/director/social/PartCollection.h"
#include "game/director/social/OfflineSocialPlatform.h"
#include "game/services/platform/SocialPlatformAccess.h"
#include "game/services/platform/SocialPlatformBinding.h"
#include "game/presentation/hud/UIClasses.h"
#include "game/presentation/market/MarketClasses.h"
#include "game/presentation/screens/VisualClasses.h"
#include "game/presentation/controls/ControlsClasses.h"
#include "game/presentation/hud/UIManager.h"
#include "game/services/audio/SoundKit.h"
#include "game/world/camera/CameraPlane.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/framework/containers/SiblingOrderComparer.h"
#include "game/world/level/PieceBuilder.h"
#include "game/services/network/TextFetch.h"
#include "game/world/bodies/RigidbodyPusher.h"
#include "game/services/plugins/NativeFileHelper.h"
#include "game/world/sound/SoundEventElement.h"
#include "game/services/input/TrailTimeEffect.h"
#include "game/services/input/MotionTracker.h"
#include "game/session/context/TeleportHelper.h"
#include "game/framework/data/EntryDocument.h"
#include "game/framework/timing/NamedStopwatch.h"
#include "game/framework/stores/PrefsStore.h"
#include "game/session/config/PlatformPaths.h"
#include "game/session/config/GameConfig.h"
#include "game/session/context/GameContext.h"
#include "game/session/context/ServiceRegistry.h"
#include "game/framework/operations/ContentOperation.h"
#include "game/framework/data/BsonCodec.h"
#include "game/framework/data/Json.h"
#include "game/framework/data/JsonNode.h"
#include "game/framework/data/JsonLazyCreator.h"
#include "game/framework/data/XmlRecordReader.h"
#include "game/framework/data/ZipArchive.h"
#include "game/framework/data/ZipArchiveSet.h"
#include "game/framework/localisation/LocalisationEntry.h"
#include "game/framework/localisation/Localisation.h"
#include "game/services/network/EventRecorder.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/framework/stores/DataStoreBase.h"
#include "game/session/values/ValueStore.h"
#include "game/framework/holders/AccessorEntry.h"
#include "game/framework/holders/ObjectIntPair.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/session/progress/SeenHintsStore.h"
#include "game/presentation/menus/HudFocusAdapter.h"
#include "game/presentation/results/CountResultEntry.h"
#include "game/presentation/results/TimeResultEntry.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/framework/timing/TimerService.h"
#include "game/framework/utils/CollectionUtil.h"
#include "game/framework/utils/ComponentEventRelay.h"
#include "game/framework/utils/SpriteNameRecorder.h"
#include "game/framework/utils/GameUtils.h"
#include "game/framework/utils/GenericHelpers.h"
#include "game/framework/utils/PersistentSpawner.h"
#include "game/session/context/ObjectRecycler.h"
#include "game/world/elements/GameplayClasses.h"
#include "game/session/levels/LevelAddress.h"
#include "game/world/logic/ListElement.h"
#include "game/world/logic/StringListElement.h"
#include "game/world/level/CheckpointElement.h"
#include "game/world/level/ExitElement.h"
#include "game/world/level/HeroProxy.h"
#include "game/presentation/menus/MessageDialog.h"
#include "game/presentation/screens/WorldVideo.h"
#include "game/world/elements/SmoothValueElements.h"
#include "game/world/pieces/PieceClasses.h"
#include "game/world/elements/ObjectClasses.h"
#include "game/world/elements/PlacedPointElements.h"
#include "game/world/elements/JointElements.h"
#include "game/world/elements/PolygonElement.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/elements/PickupSpotElement.h"
#include "game/world/elements/StyleSettings.h"
#include "game/world/elements/PressurePlateElement.h"
#include "game/world/elements/PolygonSurfaceElement.h"
#include "game/world/elements/TriggerAreaElement.h"
#include "game/world/elements/GroundSurface.h"
#include "game/world/elements/FollowingLimitElement.h"
#include "game/world/elements/MoveCharacterElement.h"
#include "game/world/elements/ManualTriggerElement.h"
#include "game/world/elements/ParticleEffectControl.h"
#include "game/world/elements/SpriteTriggerElement.h"
#include "game/world/elements/VisualHolderBase.h"
#include "game/world/elements/LaunchRecycler.h"
#include "game/world/elements/ProjectileLauncher.h"
#include "game/characters/states/LiftState.h"
#include "game/world/elements/AutoRunnerElement.h"
#include "game/world/elements/GestureTutorial.h"
#include "game/world/touch/HeroTouchControl.h"
#include "game/world/effects/ImageEffect.h"
#include "game/world/touch/IStalkOwner.h"
#include "game/world/touch/SpringStalk.h"
#include "game/world/touch/StepSequencer.h"
#include "game/framework/timing/TimedEnableGroups.h"
#include "game/world/elements/PooledSpawnerElement.h"
#include "game/world/elements/RandomClipPlayer.h"
#include "game/world/elements/CountedValue.h"
#include "game/world/elements/PoolSpawnElement.h"
#include "game/world/elements/ComponentListElement.h"
#include "game/world/elements/TimingElements.h"
#include "game/world/logic/PersistentFloatElement.h"
#include "game/world/logic/EditorLogSlot.h"
#include "game/world/logic/FloatConditionElement.h"
#include "game/world/logic/ArithmeticElements.h"
#include "game/session/progress/IPersistentState.h"
#include "game/world/logic/DelayElement.h"
#include "game/world/logic/MultiDelayElement.h"
#include "game/world/elements/ArcLaunchElement.h"
#include "game/world/actions/ArcMoveAction.h"
#include "game/world/elements/CharacterWatchElement.h"
#include "game/world/elements/PresentationElements.h"
#include "game/world/camera/OffscreenTracker.h"
#include "game/world/effects/AlphaFader.h"
#include "game/characters/states/SensingState.h"
#include "game/characters/body/TriggerFactory.h"
#include "game/characters/body/ContactAccumulator.h"
#include "game/characters/body/CollisionMatrixSnapshot.h"
#include "game/characters/body/GroundRayProbe.h"
#include "game/framework/kinds/KindTag.h"
#include "game/framework/kinds/KindContactRelay.h"
#include "game/characters/core/Character.h"
#include "game/characters/states/StateParameter.h"
#include "game/world/elements/CharacterSpawnElement.h"
#include "game/world/elements/CreatureClasses.h"
#include "game/characters/states/ZoneWanderState.h"
#include "game/characters/states/ContactAttackState.h"
#include "game/characters/body/BodyContactSensor.h"
#include "game/services/platform/InspectorAttributes.h"
#include "game/world/logic/RandomGeneratorElement.h"
#include "game/world/logic/ShakeCameraElement.h"
#include "game/world/logic/AnimatorTriggerElement.h"
#include "game/world/logic/CompoundInstanceElement.h"
#include "game/world/logic/CountMeter.h"
#include "game/world/elements/AttachmentRegistry.h"
#include "game/characters/body/TriggerMethodRelay.h"
#include "game/world/relays/ConditionRelay.h"
#include "game/world/logic/CameraFollowerElement.h"
#include "game/services/platform/PlatformSelection.h"
#include "game/services/platform/PlatformVariant.h"
#include "game/framework/native/CloudStorage.h"
#include "game/framework/native/NativeCallbackDispatcher.h"
#include "game/services/plugins/OnDemandResources.h"
#include "game/presentation/worldmap/MapClasses.h"
#include "game/presentation/menus/MapEventsElement.h"
#include "game/presentation/menus/LevelSupport.h"
#include "game/presentation/menus/MapSlotsElement.h"
#include "game/presentation/menus/LevelResourceName.h"
#include "game/presentation/menus/IntroVideo.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/OverlayScreen.h"
#include "game/presentation/menus/SessionScreen.h"
#include "game/presentation/menus/TransitionCover.h"
#include "game/presentation/menus/ChangeCountedPair.h"
#include "game/presentation/menus/CharacterPalette.h"
#include "game/session/progress/StatAchievements.h"
#include "game/session/progress/CompletionTally.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/presentation/screens/GraphicAlphaGroup.h"
#include "game/framework/containers/KeyedItemTable.h"
#include "game/presentation/screens/SafeAreaInsets.h"
#include "game/world/actions/ScaleTween.h"
#include "game/services/platform/AuthenticationCallbackAdapter.h"
#include "game/services/input/InjectedTouchRecord.h"
#include "game/services/input/ControllerPluginTest.h"
#include "game/presentation/controls/JoystickTouchPad.h"
#include "game/world/elements/OwnerLinkElement.h"
#include "game/presentation/controls/TouchJoystick.h"
#include "game/presentation/controls/TouchStick.h"
#include "game/dev/ScreenshotTool.h"
#include "game/services/platform/DpiCanvasScaler.h"
#include "game/presentation/screens/FullScreenVideoCanvas.h"
#include "game/presentation/controls/InvisibleGraphic.h"
#include "game/presentation/screens/LevelBookEntry.h"
#include "game/presentation/screens/LevelBookPageView.h"
#include "game/presentation/screens/LevelBook.h"
#include "game/presentation/screens/LevelBookDrag.h"
#include "game/presentation/screens/PosedSpritePopup.h"
#include "game/world/content/PictureTable.h"
#include "game/world/content/WorldResourceSet.h"
#include "game/world/shapes/SpriteSheetRenderer.h"
#include "game/framework/utils/ScreenFiles.h"
#include "game/presentation/controls/ControlPieceClasses.h"
#include "game/world/effects/EffectClasses.h"
#include "game/world/tiles/TileClasses.h"
#include "game/world/elements/PanelAndHolderClasses.h"
#include "game/services/network/NetworkClasses.h"
#include "game/dev/DevClasses.h"
#include "game/world/shapes/MeshClasses.h"
#include "game/world/decoration/DecorationClasses.h"
#include "game/framework/timing/ActionSequence.h"
#include "game/world/content/AssetLocationTable.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/presentation/screens/ScreenTransition.h"

REDER_ASSEMBLY_BEGIN(RegisterGameAssembly)
    REDER_ASSEMBLY_VALUE_TYPE(BsonValueKind);
    REDER_ASSEMBLY_CLASS(BsonValue);
    REDER_ASSEMBLY_CLASS(BsonObject);
    REDER_ASSEMBLY_CLASS(BsonArray);
    REDER_ASSEMBLY_CLASS(BsonCodec);
    REDER_ASSEMBLY_VALUE_TYPE(JsonTag);
    REDER_ASSEMBLY_CLASS(JsonNode);
    REDER_ASSEMBLY_CLASS(JsonArray);
    REDER_ASSEMBLY_CLASS(JsonObject);
    REDER_ASSEMBLY_CLASS(JsonData);
    REDER_ASSEMBLY_CLASS(JsonLazyCreator);
    REDER_ASSEMBLY_CLASS(ZipEntry);
    REDER_ASSEMBLY_CLASS(ZipArchive);
    REDER_ASSEMBLY_CLASS(ZipEntryStream);
    REDER_ASSEMBLY_CLASS(ZipInflateStream);
    REDER_ASSEMBLY_CLASS(ZipArchiveSet);
    REDER_ASSEMBLY_CLASS(EntryDocumentItem);
    REDER_ASSEMBLY_CLASS(EntryDocumentHeader);
    REDER_ASSEMBLY_CLASS(EntryDocument);
    REDER_ASSEMBLY_CLASS(EntryDocumentCodec);
    REDER_ASSEMBLY_CLASS(Json);
    REDER_ASSEMBLY_CLASS(PrefsStore);
    REDER_ASSEMBLY_CLASS(StopwatchRecord);
    REDER_ASSEMBLY_CLASS(NamedStopwatch);
    REDER_ASSEMBLY_CLASS(XmlRecordReader);
    REDER_ASSEMBLY_CLASS(NetClient);
    REDER_ASSEMBLY_CLASS(RecordedEvent);
    REDER_ASSEMBLY_CLASS(EventRecording);
    REDER_ASSEMBLY_CLASS(RecorderClock);
    REDER_ASSEMBLY_CLASS(EventRecorder);
    REDER_ASSEMBLY_CLASS(ContentOperation);
    REDER_ASSEMBLY_CLASS(BundleSource);
    REDER_ASSEMBLY_CLASS(BackgroundWorker);
    REDER_ASSEMBLY_CLASS(ReadinessParticipant);
    REDER_ASSEMBLY_CLASS(ReadinessHoldToken);
    REDER_ASSEMBLY_CLASS(ReadinessRequestHandler);
    REDER_ASSEMBLY_CLASS(ReadinessGate);
    REDER_ASSEMBLY_VALUE_TYPE(DataStoreStatus);
    REDER_ASSEMBLY_CLASS(DataStoreBase);
    REDER_ASSEMBLY_VALUE_TYPE(CloudFileInfo);
    REDER_ASSEMBLY_CLASS(CloudStorage);
    REDER_ASSEMBLY_VALUE_TYPE(NativeCallbackEntry);
    REDER_ASSEMBLY_CLASS(NativeCallbackDispatcher);
    REDER_ASSEMBLY_CLASS(OnDemandResources);
    REDER_ASSEMBLY_CLASS(VideoSkipFunction);
    REDER_ASSEMBLY_CLASS(TimerEntry);
    REDER_ASSEMBLY_CLASS(TimerService);
    REDER_ASSEMBLY_CLASS(ActionEventArgs);
    REDER_ASSEMBLY_CLASS(ActionEventHandler);
    REDER_ASSEMBLY_CLASS(GameAction);
    REDER_ASSEMBLY_CLASS(TimedAction);
    REDER_ASSEMBLY_CLASS(IWanderActionTarget);
    REDER_ASSEMBLY_CLASS(ActionStepHandler);
    REDER_ASSEMBLY_CLASS(ProgressCallback);
    REDER_ASSEMBLY_CLASS(TargetAction);
    REDER_ASSEMBLY_CLASS(DelegateAction);
    REDER_ASSEMBLY_CLASS(CallbackAction);
    REDER_ASSEMBLY_CLASS(ActionCondition);
    REDER_ASSEMBLY_CLASS(WaitUntilAction);
    REDER_ASSEMBLY_CLASS(ImmediateAction);
    REDER_ASSEMBLY_CLASS(SequenceEventHandler);
    REDER_ASSEMBLY_CLASS(ActionSequence);
    REDER_ASSEMBLY_CLASS(ActionManager);
    REDER_ASSEMBLY_VALUE_TYPE(TimeScaleSlot);
    REDER_ASSEMBLY_CLASS(TimeScaleControl);
    REDER_ASSEMBLY_CLASS(LocalisationEntry);
    REDER_ASSEMBLY_CLASS(LocalisationLanguage);
    REDER_ASSEMBLY_CLASS(LanguageEnumerator);
    REDER_ASSEMBLY_CLASS(LanguageIdSequence);
    REDER_ASSEMBLY_CLASS(Localisation);
    REDER_ASSEMBLY_CLASS(TransformTreeEnumerator);
    REDER_ASSEMBLY_CLASS(TransformTree);
    REDER_ASSEMBLY_CLASS(GameUtils);
    REDER_ASSEMBLY_CLASS(CollectionUtil);
    REDER_ASSEMBLY_CLASS(GenericHelpers);
    REDER_ASSEMBLY_CLASS(ComponentRelayHandler);
    REDER_ASSEMBLY_CLASS(ComponentEventRelay);
    REDER_ASSEMBLY_CLASS(SpriteNameRecorder);
    REDER_ASSEMBLY_CLASS(PersistentPrefab);
    REDER_ASSEMBLY_CLASS(PersistentSpawner);
    REDER_ASSEMBLY_CLASS(ServiceRegistry);
    REDER_ASSEMBLY_CLASS(ComponentCache);
    REDER_ASSEMBLY_CLASS(Payload);
    REDER_ASSEMBLY_CLASS(LevelAddress);
    REDER_ASSEMBLY_CLASS(LevelElement::Connection);
    REDER_ASSEMBLY_CLASS(LevelElement::ConnectionList);
    REDER_ASSEMBLY_CLASS(LevelElement::OutputTable);
    REDER_ASSEMBLY_CLASS(LevelElement);
    REDER_ASSEMBLY_CLASS(PointElement);
    REDER_ASSEMBLY_CLASS(ObjectOperationsElement);
    REDER_ASSEMBLY_CLASS(TargetedElement);
    REDER_ASSEMBLY_CLASS(LevelSpace);
    REDER_ASSEMBLY_CLASS(BodyDependent);
    REDER_ASSEMBLY_CLASS(RunSnapshot);
    REDER_ASSEMBLY_CLASS(LevelResult);
    REDER_ASSEMBLY_CLASS(CheckpointElement);
    REDER_ASSEMBLY_CLASS(SubMapHandler);
    REDER_ASSEMBLY_CLASS(CheckpointHandler);
    REDER_ASSEMBLY_CLASS(ItemNoticeHandler);
    REDER_ASSEMBLY_CLASS(LevelEndInfo);
    REDER_ASSEMBLY_CLASS(LevelEndHandler);
    REDER_ASSEMBLY_CLASS(LevelOutcomeHandler);
    REDER_ASSEMBLY_CLASS(SnapshotUpdater);
    REDER_ASSEMBLY_CLASS(SnapshotUpdateHandler);
    REDER_ASSEMBLY_CLASS(LevelExitHandler);
    REDER_ASSEMBLY_CLASS(InputStepHandler);
    REDER_ASSEMBLY_CLASS(ExitElement);
    REDER_ASSEMBLY_CLASS(HeroProxy);
    REDER_ASSEMBLY_CLASS(MessageDialogRequest);
    REDER_ASSEMBLY_CLASS(MessageDialog);
    REDER_ASSEMBLY_CLASS(WorldVideo);
    REDER_ASSEMBLY_CLASS(WorldVideoTask);
    REDER_ASSEMBLY_CLASS(SmoothColorElement);
    REDER_ASSEMBLY_CLASS(SmoothFloatElement);
    REDER_ASSEMBLY_CLASS(SmoothVector3Element);
    REDER_ASSEMBLY_CLASS(RotatedPointElement);
    REDER_ASSEMBLY_CLASS(AttachedElement);
    REDER_ASSEMBLY_CLASS(ParentedElement);
    REDER_ASSEMBLY_CLASS(PolygonElement);
    REDER_ASSEMBLY_CLASS(ElementMenuAttribute);
    REDER_ASSEMBLY_CLASS(FloatElement);
    REDER_ASSEMBLY_CLASS(StorageElement);
    REDER_ASSEMBLY_CLASS(WorldPointElement);
    REDER_ASSEMBLY_CLASS(GetAndFireElement);
    REDER_ASSEMBLY_CLASS(PlaceholderElement);
    REDER_ASSEMBLY_CLASS(FloatConditionElement);
    REDER_ASSEMBLY_CLASS(FloatOperationsElement);
    REDER_ASSEMBLY_CLASS(ClampElement);
    REDER_ASSEMBLY_CLASS(Vector3OperationsElement);
    REDER_ASSEMBLY_CLASS(FloatRangeSelectorElement);
    REDER_ASSEMBLY_CLASS(IPersistentState);
    REDER_ASSEMBLY_CLASS(PersistentFloatElement);
    REDER_ASSEMBLY_CLASS(EditorLogSlot);
    REDER_ASSEMBLY_CLASS(EditorLogElement);
    REDER_ASSEMBLY_CLASS(UpdateRelay);
    REDER_ASSEMBLY_CLASS(DelayElement);
    REDER_ASSEMBLY_CLASS(MultiDelayEntry);
    REDER_ASSEMBLY_CLASS(MultiDelayElement);
    REDER_ASSEMBLY_CLASS(RandomGeneratorElement);
    REDER_ASSEMBLY_CLASS(ArcMoveAction);
    REDER_ASSEMBLY_CLASS(ArcLaunch);
    REDER_ASSEMBLY_CLASS(ArcLaunchElement);
    REDER_ASSEMBLY_CLASS(TextDisplayElement);
    REDER_ASSEMBLY_CLASS(AudioSourceElement);
    REDER_ASSEMBLY_CLASS(FullScreenVideoElement);
    REDER_ASSEMBLY_CLASS(CharacterWatchElement);
    REDER_ASSEMBLY_VALUE_TYPE(OffscreenEntry);
    REDER_ASSEMBLY_CLASS(OffscreenCallback);
    REDER_ASSEMBLY_CLASS(OffscreenTracker);
    REDER_ASSEMBLY_CLASS(AlphaFader);
    REDER_ASSEMBLY_CLASS(SensingState);
    REDER_ASSEMBLY_CLASS(TriggerFactory);
    REDER_ASSEMBLY_VALUE_TYPE(ColliderRef);
    REDER_ASSEMBLY_VALUE_TYPE(RecordedContact);
    REDER_ASSEMBLY_CLASS(ContactAccumulator);
    REDER_ASSEMBLY_CLASS(CollisionMatrixSnapshot);
    REDER_ASSEMBLY_CLASS(ReferencePair);
    REDER_ASSEMBLY_CLASS(OffsetItem);
    REDER_ASSEMBLY_CLASS(OffsetStack);
    REDER_ASSEMBLY_CLASS(IGroundProbeListener);
    REDER_ASSEMBLY_CLASS(GroundRayProbe);
    REDER_ASSEMBLY_CLASS(KindMessage);
    REDER_ASSEMBLY_CLASS(KindTag);
    REDER_ASSEMBLY_CLASS(KindMessageHandler);
    REDER_ASSEMBLY_CLASS(KindReceiver);
    REDER_ASSEMBLY_CLASS(KindListReceiver);
    REDER_ASSEMBLY_CLASS(KindContactEvent);
    REDER_ASSEMBLY_CLASS(KindContactRelay);
    REDER_ASSEMBLY_CLASS(CharacterEventHandler);
    REDER_ASSEMBLY_CLASS(StateParameter);
    REDER_ASSEMBLY_CLASS(IParameterisedState);
    REDER_ASSEMBLY_CLASS(CharacterSpawnListener);
    REDER_ASSEMBLY_CLASS(RewardCollector);
    REDER_ASSEMBLY_CLASS(CharacterSpawnElement);
    RegisterCreatureClasses(assembly);
    REDER_ASSEMBLY_CLASS(ActionRecord);
    REDER_ASSEMBLY_CLASS(IWanderActionTarget);
    REDER_ASSEMBLY_CLASS(WanderZone);
    REDER_ASSEMBLY_CLASS(ZoneWanderState);
    REDER_ASSEMBLY_CLASS(IRefreshable);
    REDER_ASSEMBLY_CLASS(ContactAttackState);
    REDER_ASSEMBLY_CLASS(MotionStateBase);
    REDER_ASSEMBLY_CLASS(BodyContactSensor);
    REDER_ASSEMBLY_CLASS(LevelFieldAttribute);
    REDER_ASSEMBLY_CLASS(LevelFieldTextAttribute);
    REDER_ASSEMBLY_CLASS(ShakeCameraElement);
    REDER_ASSEMBLY_CLASS(ColliderBranchElement);
    REDER_ASSEMBLY_CLASS(ControllableConnectionElement);
    REDER_ASSEMBLY_CLASS(ForwardElement);
    REDER_ASSEMBLY_CLASS(AnimatorTriggerElement);
    REDER_ASSEMBLY_CLASS(CompoundGroup);
    REDER_ASSEMBLY_CLASS(CompoundInstanceElement);
    REDER_ASSEMBLY_CLASS(CountMeter);
    REDER_ASSEMBLY_CLASS(AttachmentFactory);
    REDER_ASSEMBLY_CLASS(Attachment);
    REDER_ASSEMBLY_CLASS(AttachmentRegistry);
    REDER_ASSEMBLY_CLASS(BoolStateEvent);
    REDER_ASSEMBLY_CLASS(TriggerMethodRelay);
    REDER_ASSEMBLY_CLASS(IConditionSource);
    REDER_ASSEMBLY_CLASS(ConditionRelay);
    REDER_ASSEMBLY_CLASS(BoolEventComponent);
    REDER_ASSEMBLY_CLASS(ColorEventComponent);
    REDER_ASSEMBLY_CLASS(CameraFollowerElement);
    REDER_ASSEMBLY_CLASS(HingeElement);
    REDER_ASSEMBLY_CLASS(SliderElement);
    REDER_ASSEMBLY_CLASS(SpringElement);
    REDER_ASSEMBLY_CLASS(PlateStyle);
    REDER_ASSEMBLY_CLASS(StyleSettings);
    REDER_ASSEMBLY_CLASS(StyleItem);
    REDER_ASSEMBLY_CLASS(PlateSensor);
    REDER_ASSEMBLY_CLASS(PressurePlateElement);
    REDER_ASSEMBLY_CLASS(HomingPickup);
    REDER_ASSEMBLY_CLASS(PickupSpotElement);
    REDER_ASSEMBLY_CLASS(ColliderGroup);
    REDER_ASSEMBLY_CLASS(IgnoreCollisionElement);
    REDER_ASSEMBLY_CLASS(GroundSurface);
    REDER_ASSEMBLY_CLASS(PolygonSurfaceElement);
    REDER_ASSEMBLY_CLASS(TriggerAreaElement);
    REDER_ASSEMBLY_CLASS(KindAreaElement);
    REDER_ASSEMBLY_CLASS(AreaTriggerRelay);
    REDER_ASSEMBLY_CLASS(PoolSpawnElement);
    REDER_ASSEMBLY_CLASS(RandomSpawnElement);
    REDER_ASSEMBLY_CLASS(PrefabInstanceElement);
    REDER_ASSEMBLY_CLASS(ComponentListElement);
    REDER_ASSEMBLY_CLASS(OnceTriggerElement);
    REDER_ASSEMBLY_CLASS(WaitDelayElement);
    REDER_ASSEMBLY_CLASS(StretchElement);
    REDER_ASSEMBLY_CLASS(FollowingLimitElement);
    REDER_ASSEMBLY_CLASS(MoveCharacterElement);
    REDER_ASSEMBLY_CLASS(VisualHolderBase);
    REDER_ASSEMBLY_CLASS(ParticleEffectControl);
    REDER_ASSEMBLY_CLASS(SpriteTriggerElement);
    REDER_ASSEMBLY_CLASS(ManualTriggerElement);
    REDER_ASSEMBLY_CLASS(PooledSpawnerElement);
    REDER_ASSEMBLY_CLASS(LiftZone);
    REDER_ASSEMBLY_CLASS(LiftState);
    REDER_ASSEMBLY_CLASS(LaunchRecycler);
    REDER_ASSEMBLY_CLASS(ProjectileHitHandler);
    REDER_ASSEMBLY_CLASS(ProjectileLauncher);
    REDER_ASSEMBLY_CLASS(DelayedPoolSpawner);
    REDER_ASSEMBLY_CLASS(VelocityFollower);
    REDER_ASSEMBLY_CLASS(SelfDeactivator);
    REDER_ASSEMBLY_CLASS(RandomClipPlayer);
    REDER_ASSEMBLY_CLASS(CountedValue);
    REDER_ASSEMBLY_CLASS(CountedValueStack);
    REDER_ASSEMBLY_VALUE_TYPE(ProjectileLaunchEntry);
    REDER_ASSEMBLY_VALUE_TYPE(PoolSpawnEntry);
    REDER_ASSEMBLY_CLASS(LevelRuntime);
    REDER_ASSEMBLY_CLASS(ModeComponent);
    REDER_ASSEMBLY_CLASS(ResourceSelector);
    REDER_ASSEMBLY_CLASS(KindOverride);
    REDER_ASSEMBLY_CLASS(KindOverrideList);
    REDER_ASSEMBLY_CLASS(ResourceEntry);
    REDER_ASSEMBLY_CLASS(ResourceEntryList);
    REDER_ASSEMBLY_CLASS(PlatformChoice);
    REDER_ASSEMBLY_CLASS(ResourceSelectorPlatform);
    REDER_ASSEMBLY_CLASS(LoadItem);
    REDER_ASSEMBLY_CLASS(BundleRequirement);
    REDER_ASSEMBLY_CLASS(MapRecord);
    REDER_ASSEMBLY_CLASS(LevelEntry);
    REDER_ASSEMBLY_CLASS(World);
    REDER_ASSEMBLY_CLASS(IWorldListener);
    REDER_ASSEMBLY_CLASS(IWorldContent);
    REDER_ASSEMBLY_CLASS(LevelOpening);
    REDER_ASSEMBLY_CLASS(LevelDatabase);
    REDER_ASSEMBLY_CLASS(LevelRunState);
    REDER_ASSEMBLY_CLASS(MapFrame);
    REDER_ASSEMBLY_CLASS(ResumePoint);
    REDER_ASSEMBLY_CLASS(ScreenTransition);
    REDER_ASSEMBLY_CLASS(LoadingIndicator);
    REDER_ASSEMBLY_CLASS(Notice);
    REDER_ASSEMBLY_CLASS(ElementSingleton);
    REDER_ASSEMBLY_CLASS(ResumeStore);
    REDER_ASSEMBLY_CLASS(TransitionStyle);
    REDER_ASSEMBLY_CLASS(ScreenTransitionRequest);
    REDER_ASSEMBLY_CLASS(MapSlotsElement);
    REDER_ASSEMBLY_CLASS(SupportReceiver);
    REDER_ASSEMBLY_CLASS(LevelSupport);
    REDER_ASSEMBLY_CLASS(MapEventsElement);
    REDER_ASSEMBLY_CLASS(LevelResourceName);
    REDER_ASSEMBLY_CLASS(IntroVideo);
    REDER_ASSEMBLY_VALUE_TYPE(PointerIdleTracker);
    REDER_ASSEMBLY_CLASS(LevelEntryRequest);
    REDER_ASSEMBLY_CLASS(MapMenu);
    REDER_ASSEMBLY_CLASS(MapEntryRequest);
    REDER_ASSEMBLY_CLASS(TransitionCover);
    REDER_ASSEMBLY_CLASS(ChangeCountedPair);
    REDER_ASSEMBLY_CLASS(ObjectReferenceHolder);
    REDER_ASSEMBLY_CLASS(SessionScreen);
    REDER_ASSEMBLY_CLASS(OverlayScreen);
    REDER_ASSEMBLY_CLASS(CharacterPalette);
    REDER_ASSEMBLY_CLASS(IntroEntry);
    REDER_ASSEMBLY_CLASS(ModeSettings);
    REDER_ASSEMBLY_CLASS(ModeSettingsEntry);
    REDER_ASSEMBLY_CLASS(ModeSettingsSelector);
    REDER_ASSEMBLY_CLASS(ReviewRecord);
    REDER_ASSEMBLY_CLASS(ReviewStore);
    REDER_ASSEMBLY_CLASS(SharedProgressRecord);
    REDER_ASSEMBLY_CLASS(SharedProgressStore);
    RegisterCharacterClasses(assembly);
    RegisterHeroClasses(assembly);
    RegisterPieceClasses(assembly);
    RegisterObjectClasses(assembly);
    RegisterMapClasses(assembly);
    RegisterMarketClasses(assembly);
    RegisterUIClasses(assembly);
    RegisterVisualClasses(assembly);
    RegisterControlsClasses(assembly);
    REDER_ASSEMBLY_CLASS(LevelSnapshot);
    REDER_ASSEMBLY_CLASS(ProgressRecord);
    REDER_ASSEMBLY_CLASS(ProgressStore);
    REDER_ASSEMBLY_CLASS(FurthestLevelTracker);
    REDER_ASSEMBLY_CLASS(SocialService);
    REDER_ASSEMBLY_CLASS(GateCheck);
    REDER_ASSEMBLY_CLASS(OperationGate);
    REDER_ASSEMBLY_CLASS(SignInAttempt);
    REDER_ASSEMBLY_CLASS(SocialBackend);
    REDER_ASSEMBLY_CLASS(OfflineUser);
    REDER_ASSEMBLY_CLASS(OfflineSocialPlatform);
    REDER_ASSEMBLY_CLASS(SocialPlatformBinding);
    REDER_ASSEMBLY_CLASS(SocialPlatformAccess);
    REDER_ASSEMBLY_CLASS(CallbackPairAsset);
    REDER_ASSEMBLY_CLASS(VideoPlayOptions);
    REDER_ASSEMBLY_CLASS(VideoAttempt);
    REDER_ASSEMBLY_CLASS(FullScreenVideoBinding);
    RegisterCameraClasses(assembly);
    RegisterEffectClasses(assembly);
    RegisterNetworkClasses(assembly);
    RegisterDevClasses(assembly);
    RegisterMeshClasses(assembly);
    RegisterControlPieceClasses(assembly);
    RegisterTileClasses(assembly);
    RegisterPanelAndHolderClasses(assembly);
    RegisterContraptionClasses(assembly);
    RegisterBodyClasses(assembly);
    RegisterServiceClasses(assembly);
    RegisterDecorationClasses(assembly);
    REDER_ASSEMBLY_CLASS(IntroSettings);
    REDER_ASSEMBLY_CLASS(UIManager);
    REDER_ASSEMBLY_CLASS(FrameCallback);
    REDER_ASSEMBLY_CLASS(CompletionTallies);
    REDER_ASSEMBLY_CLASS(SoundRegionElement);
    REDER_ASSEMBLY_CLASS(RandomSoundPlayer);
    REDER_ASSEMBLY_CLASS(GameInput);
    REDER_ASSEMBLY_CLASS(GameInputUpdater);
    REDER_ASSEMBLY_CLASS(TouchEventArgs);
    REDER_ASSEMBLY_CLASS(TouchEventHandler);
    REDER_ASSEMBLY_CLASS(TouchRecord);
    REDER_ASSEMBLY_VALUE_TYPE(InjectedTouch);
    REDER_ASSEMBLY_VALUE_TYPE(TouchPlacement);
    REDER_ASSEMBLY_CLASS(TouchTarget);
    REDER_ASSEMBLY_CLASS(TouchInputManager);
    REDER_ASSEMBLY_CLASS(StickTracker);
    REDER_ASSEMBLY_CLASS(SwipeHandler);
    REDER_ASSEMBLY_CLASS(TouchGesture);
    REDER_ASSEMBLY_CLASS(ScaleFactor);
    REDER_ASSEMBLY_CLASS(PressScaleButton);
    REDER_ASSEMBLY_VALUE_TYPE(JoystickPointer);
    REDER_ASSEMBLY_CLASS(UIJoystick::StickEvent);
    REDER_ASSEMBLY_CLASS(UIJoystick);
    REDER_ASSEMBLY_CLASS(ClickHandler);
    REDER_ASSEMBLY_CLASS(ColliderClick);
    REDER_ASSEMBLY_CLASS(TouchButton);
    REDER_ASSEMBLY_CLASS(LayerTriggerHandler);
    REDER_ASSEMBLY_CLASS(LayerTriggerFilter);
    REDER_ASSEMBLY_CLASS(FolderCopy);
    REDER_ASSEMBLY_CLASS(ConfigPaths);
    REDER_ASSEMBLY_CLASS(InputBlockingPanel);
    REDER_ASSEMBLY_CLASS(PadRumble);
    REDER_ASSEMBLY_CLASS(TintedTextButton);
    REDER_ASSEMBLY_CLASS(PopupMarker);
    REDER_ASSEMBLY_CLASS(PopupMarkers);
    REDER_ASSEMBLY_CLASS(UiMarkerPool);
    REDER_ASSEMBLY_CLASS(PointerFollower);
    RegisterInControlClasses(assembly);
    REDER_ASSEMBLY_CLASS(IContentHandler);
    REDER_ASSEMBLY_CLASS(ContentLoader);
    REDER_ASSEMBLY_CLASS(Prefetcher);
    REDER_ASSEMBLY_CLASS(PlatformBaseUrl);
    REDER_ASSEMBLY_CLASS(AssetLocationTable);
    REDER_ASSEMBLY_CLASS(OnDemandResourceRequest);
    REDER_ASSEMBLY_CLASS(IContentDownload);
    REDER_ASSEMBLY_CLASS(ContentDownloadMaker);
    REDER_ASSEMBLY_CLASS(WwwContentDownload);
    REDER_ASSEMBLY_CLASS(ContentNotice);
    REDER_ASSEMBLY_CLASS(INoticeHandler);
    REDER_ASSEMBLY_CLASS(RetryNoticeHandler);
    REDER_ASSEMBLY_CLASS(ProgressReporter);
    REDER_ASSEMBLY_CLASS(BundleRequest);
    REDER_ASSEMBLY_CLASS(FileRequest);
    REDER_ASSEMBLY_CLASS(BundleFileOperation);
    REDER_ASSEMBLY_CLASS(DownloadOperation);
    REDER_ASSEMBLY_CLASS(OdrOperation);
    REDER_ASSEMBLY_CLASS(FrameDelayOperation);
    REDER_ASSEMBLY_CLASS(PlayTelemetryRecorder);
    REDER_ASSEMBLY_CLASS(AuxiliaryComponent);
    REDER_ASSEMBLY_CLASS(MechanicsHost);
    REDER_ASSEMBLY_CLASS(AuxiliaryAccessor);
    REDER_ASSEMBLY_CLASS(LevelFlow);
    REDER_ASSEMBLY_CLASS(TransitionRequest);
    REDER_ASSEMBLY_CLASS(DirectorRequest);
    REDER_ASSEMBLY_CLASS(GameDirector);
    REDER_ASSEMBLY_CLASS(EventReplayer);
    REDER_ASSEMBLY_CLASS(GameFlow);
    REDER_ASSEMBLY_CLASS(RelayMessage);
    REDER_ASSEMBLY_CLASS(RelayHasMessage);
    REDER_ASSEMBLY_CLASS(RelayNextMessage);
    REDER_ASSEMBLY_CLASS(MessageRelay);
    REDER_ASSEMBLY_CLASS(CallbackLogger);
    REDER_ASSEMBLY_CLASS(MarkerBehaviour);
    REDER_ASSEMBLY_CLASS(MotionHint);
    REDER_ASSEMBLY_CLASS(SoundEvents);
    REDER_ASSEMBLY_CLASS(ReviewPrompt);
    REDER_ASSEMBLY_CLASS(GroupSwitch);
    REDER_ASSEMBLY_CLASS(AnimatedPanel);
    REDER_ASSEMBLY_CLASS(ListElementBase);
    REDER_ASSEMBLY_CLASS(StringListElement);
    REDER_ASSEMBLY_CLASS(FloatListElement);
    REDER_ASSEMBLY_CLASS(ColorListElement);
    REDER_ASSEMBLY_CLASS(Vector3ListElement);
    REDER_ASSEMBLY_CLASS(PieceBuilder);
    REDER_ASSEMBLY_CLASS(DecorationPieceBuilder);
    REDER_ASSEMBLY_CLASS(SiblingOrderComparer);
    REDER_ASSEMBLY_CLASS(AkSoundEngine);
    REDER_ASSEMBLY_CLASS(SoundKitObject);
    REDER_ASSEMBLY_CLASS(AkBankManager);
    REDER_ASSEMBLY_VALUE_TYPE(RegionPair);
    REDER_ASSEMBLY_CLASS(IRegionListener);
    REDER_ASSEMBLY_CLASS(RegionEndpoint);
    REDER_ASSEMBLY_CLASS(RegionItem);
    REDER_ASSEMBLY_CLASS(RegionAxis);
    REDER_ASSEMBLY_CLASS(RegionIndex);
    REDER_ASSEMBLY_CLASS(Region);
    REDER_ASSEMBLY_CLASS(RegionSet);
    REDER_ASSEMBLY_VALUE_TYPE(RegionColour);
    REDER_ASSEMBLY_VALUE_TYPE(RegionWeight);
    REDER_ASSEMBLY_CLASS(RegionSpace);
    REDER_ASSEMBLY_CLASS(SoundEventPlayer);
    REDER_ASSEMBLY_CLASS(IndexedSoundEvent);
    REDER_ASSEMBLY_CLASS(ImpactSound);
    REDER_ASSEMBLY_CLASS(StateSound);
    REDER_ASSEMBLY_CLASS(VisibilitySound);
    REDER_ASSEMBLY_CLASS(SoundParameterElement);
    REDER_ASSEMBLY_CLASS(SoundBankEntry);
    REDER_ASSEMBLY_CLASS(SoundBankBucket);
    REDER_ASSEMBLY_CLASS(SoundBankSet);
    REDER_ASSEMBLY_CLASS(SoundBankName);
    REDER_ASSEMBLY_CLASS(SoundBankManager);
    REDER_ASSEMBLY_CLASS(SoundRegionEntry);
    REDER_ASSEMBLY_CLASS(ISurfaceProvider);
    REDER_ASSEMBLY_CLASS(GroundSound);
    REDER_ASSEMBLY_CLASS(SoundPose);
    REDER_ASSEMBLY_CLASS(SoundObjectTracker);
    REDER_ASSEMBLY_CLASS(RandomSoundEntry);
    REDER_ASSEMBLY_CLASS(DecimalField);
    REDER_ASSEMBLY_CLASS(SceneLoader);
    REDER_ASSEMBLY_CLASS(FrameRateSetter);
    REDER_ASSEMBLY_CLASS(RenderQueueOffset);
    REDER_ASSEMBLY_CLASS(RenderQueueOffsets);
    REDER_ASSEMBLY_CLASS(LabelAttribute);
    REDER_ASSEMBLY_CLASS(ListAsset);
    REDER_ASSEMBLY_CLASS(CueSoundPlayer);
    REDER_ASSEMBLY_VALUE_TYPE(SoundEventEntry);
    REDER_ASSEMBLY_CLASS(SoundEventElement);
    REDER_ASSEMBLY_CLASS(MotionEffect);
    REDER_ASSEMBLY_CLASS(MotionTracker);
    REDER_ASSEMBLY_CLASS(TrailTimeEffect);
    REDER_ASSEMBLY_CLASS(TouchTargetBase);
    REDER_ASSEMBLY_CLASS(EmptyRecord);
    REDER_ASSEMBLY_CLASS(CameraPlane);
    REDER_ASSEMBLY_CLASS(ScreenRectHitArea);
    REDER_ASSEMBLY_CLASS(RigidbodyPusher);
    REDER_ASSEMBLY_CLASS(NativeFileHelper);
    REDER_ASSEMBLY_CLASS(TextFetch);
    REDER_ASSEMBLY_CLASS(PlatformSelection);
    REDER_ASSEMBLY_CLASS(PlatformEntry);
    REDER_ASSEMBLY_CLASS(PlatformEntryList);
    REDER_ASSEMBLY_VALUE_TYPE(PlatformMapping);
    REDER_ASSEMBLY_CLASS(PlatformVariantEntry);
    REDER_ASSEMBLY_CLASS(PlatformVariant);
    REDER_ASSEMBLY_VALUE_TYPE(IntKeyedEntry);
    REDER_ASSEMBLY_CLASS(IntKeyedTable);
    REDER_ASSEMBLY_CLASS(FloatingMessage);
    REDER_ASSEMBLY_CLASS(ColorPalette);
    REDER_ASSEMBLY_CLASS(IntEvent);
    REDER_ASSEMBLY_CLASS(RegionRecord);
    REDER_ASSEMBLY_CLASS(RegionGridEntry);
    REDER_ASSEMBLY_CLASS(RegionOccupancy);
    REDER_ASSEMBLY_CLASS(RegionGrid);
    REDER_ASSEMBLY_CLASS(RegionGridDefinition);
    REDER_ASSEMBLY_CLASS(RegionGridHost);
    REDER_ASSEMBLY_CLASS(RegionTracker);
    REDER_ASSEMBLY_CLASS(MethodCallEntry);
    REDER_ASSEMBLY_CLASS(MethodCallList);
    REDER_ASSEMBLY_CLASS(SingleArgumentMethodCallList);
    REDER_ASSEMBLY_CLASS(EditorMarkerAttribute);
    REDER_ASSEMBLY_CLASS(InspectorAttribute);
    REDER_ASSEMBLY_CLASS(InspectorValueAttribute);
    REDER_ASSEMBLY_CLASS(InspectorTextAttribute);
    REDER_ASSEMBLY_CLASS(PlatformCheckAttribute);
    REDER_ASSEMBLY_CLASS(ConfigAssetBase);
    REDER_ASSEMBLY_CLASS(PlatformConfigAsset);
    REDER_ASSEMBLY_CLASS(SocialConfigAsset);
    REDER_ASSEMBLY_CLASS(PluginConfigAsset);
    REDER_ASSEMBLY_CLASS(PartCollection);
    REDER_ASSEMBLY_CLASS(PrefabPool);
    REDER_ASSEMBLY_CLASS(TeleportHelper);
    REDER_ASSEMBLY_CLASS(EntryTable);
    REDER_ASSEMBLY_CLASS(AssetRegistry);
    REDER_ASSEMBLY_CLASS(ObjectRecycler);
    REDER_ASSEMBLY_CLASS(RecyclerFactory);
    REDER_ASSEMBLY_CLASS(KeyedRecycler::RecyclerBin);
    REDER_ASSEMBLY_CLASS(KeyedRecycler);
    RegisterGameplayClasses(assembly);
    REDER_ASSEMBLY_CLASS(GameContext);
    REDER_ASSEMBLY_CLASS(DirectionSet);
    REDER_ASSEMBLY_CLASS(PlatformPathEntry);
    REDER_ASSEMBLY_CLASS(PlatformPaths);
    REDER_ASSEMBLY_CLASS(PlatformProfile);
    REDER_ASSEMBLY_CLASS(AddressSet);
    REDER_ASSEMBLY_CLASS(PrefetchHolder);
    REDER_ASSEMBLY_CLASS(GameConfig);
    REDER_ASSEMBLY_CLASS(Hud);
    REDER_ASSEMBLY_CLASS(HudFocusAdapter);
    REDER_ASSEMBLY_CLASS(HudTimeObjective);
    REDER_ASSEMBLY_CLASS(SeenHints);
    REDER_ASSEMBLY_CLASS(SeenHintsStore);
    REDER_ASSEMBLY_CLASS(HintBubble);
    REDER_ASSEMBLY_CLASS(ResultEntry);
    REDER_ASSEMBLY_CLASS(CountResultEntry);
    REDER_ASSEMBLY_CLASS(BadgeResultEntry);
    REDER_ASSEMBLY_CLASS(IconSetResultEntry);
    REDER_ASSEMBLY_CLASS(TimeResultEntry);
    REDER_ASSEMBLY_CLASS(ResultsWindow);
    REDER_ASSEMBLY_CLASS(ResultsChoiceHandler);
    REDER_ASSEMBLY_CLASS(ResultsHost);
    REDER_ASSEMBLY_CLASS(ValueDefinition);
    REDER_ASSEMBLY_CLASS(ValueDefinitionList);
    REDER_ASSEMBLY_CLASS(ValueDefinitions);
    REDER_ASSEMBLY_CLASS(GoalCounter);
    REDER_ASSEMBLY_CLASS(GoalDefinition);
    REDER_ASSEMBLY_CLASS(GoalResult);
    REDER_ASSEMBLY_CLASS(GoalTracker);
    REDER_ASSEMBLY_VALUE_TYPE(ValueEntry);
    REDER_ASSEMBLY_CLASS(ValueEntryList);
    REDER_ASSEMBLY_CLASS(ValueRecord);
    REDER_ASSEMBLY_CLASS(ValueStore);
    REDER_ASSEMBLY_CLASS(TypedEntry);
    REDER_ASSEMBLY_CLASS(InspectorHintAttribute);
    REDER_ASSEMBLY_CLASS(AccessorGetter);
    REDER_ASSEMBLY_CLASS(AccessorEntry);
    REDER_ASSEMBLY_CLASS(DefaultEntry);
    REDER_ASSEMBLY_CLASS(ObjectIntPair);
    REDER_ASSEMBLY_CLASS(ObjectSlot);
    REDER_ASSEMBLY_CLASS(IPieceOwner);
    REDER_ASSEMBLY_CLASS(PieceHandle);
    REDER_ASSEMBLY_CLASS(MushroomLaunchTarget);
    REDER_ASSEMBLY_CLASS(GestureListener);
    REDER_ASSEMBLY_CLASS(WalkRequestHandler);
    REDER_ASSEMBLY_VALUE_TYPE(hitInfo);
    REDER_ASSEMBLY_VALUE_TYPE(growMushrommParams);
    REDER_ASSEMBLY_CLASS(MushroomGrowTarget);
    REDER_ASSEMBLY_CLASS(FingerState);
    REDER_ASSEMBLY_CLASS(HeroTouchControl);
    REDER_ASSEMBLY_CLASS(AutoRunnerElement);
    REDER_ASSEMBLY_CLASS(TimedGroup);
    REDER_ASSEMBLY_CLASS(TimedEnableGroups);
    REDER_ASSEMBLY_CLASS(StepSequencer);
    REDER_ASSEMBLY_CLASS(ImageEffect);
    REDER_ASSEMBLY_CLASS(IStalkOwner);
    REDER_ASSEMBLY_CLASS(StalkHandle);
    REDER_ASSEMBLY_CLASS(SpringStalkPart);
    REDER_ASSEMBLY_CLASS(SpringStalkHead);
    REDER_ASSEMBLY_CLASS(StalkTween);
    REDER_ASSEMBLY_CLASS(SpringStalk);
    REDER_ASSEMBLY_CLASS(UnscaledParticleStepper);
    REDER_ASSEMBLY_CLASS(GestureTutorial);
    REDER_ASSEMBLY_CLASS(StatDefinition);
    REDER_ASSEMBLY_CLASS(StatDefinitionList);
    REDER_ASSEMBLY_CLASS(StatAchievements);
    REDER_ASSEMBLY_CLASS(CompletionCounter);
    REDER_ASSEMBLY_CLASS(CompletionCategory);
    REDER_ASSEMBLY_CLASS(CompletionTally);
    REDER_ASSEMBLY_CLASS(FrameTask);
    REDER_ASSEMBLY_CLASS(FrameTaskQueue);
    REDER_ASSEMBLY_CLASS(FrameTaskRunner);
    REDER_ASSEMBLY_VALUE_TYPE(SafeAreaInsets);
    REDER_ASSEMBLY_CLASS(ScaleTween);
    REDER_ASSEMBLY_CLASS(KeyedItem);
    REDER_ASSEMBLY_CLASS(KeyedItemHolder);
    REDER_ASSEMBLY_CLASS(KeyedItemTable);
    REDER_ASSEMBLY_CLASS(GraphicAlphaGroup);
    REDER_ASSEMBLY_CLASS(InputModeUpdater);
    REDER_ASSEMBLY_CLASS(AuthenticationCallbackAdapter);
    REDER_ASSEMBLY_CLASS(InjectedTouchRecord);
    REDER_ASSEMBLY_CLASS(ScreenFiles);
    REDER_ASSEMBLY_CLASS(DpiCanvasScaler);
    REDER_ASSEMBLY_CLASS(ParentFitScaler);
    REDER_ASSEMBLY_CLASS(InvisibleGraphic);
    REDER_ASSEMBLY_CLASS(SkipHandle);
    REDER_ASSEMBLY_CLASS(SkipButtonFader);
    REDER_ASSEMBLY_CLASS(FullScreenVideoCanvas);
    REDER_ASSEMBLY_CLASS(TouchStickEvent);
    REDER_ASSEMBLY_CLASS(TouchJoystick);
    REDER_ASSEMBLY_CLASS(JoystickTouchPad);
    REDER_ASSEMBLY_CLASS(ControllerPluginTest);
    REDER_ASSEMBLY_CLASS(OwnerOutput);
    REDER_ASSEMBLY_CLASS(OwnerLinkElement);
    REDER_ASSEMBLY_CLASS(TapRecord);
    REDER_ASSEMBLY_CLASS(TripleTapTarget);
    REDER_ASSEMBLY_CLASS(VisibilityAnimator);
    REDER_ASSEMBLY_CLASS(TouchStick);
    REDER_ASSEMBLY_VALUE_TYPE(SheetCell);
    REDER_ASSEMBLY_CLASS(SheetMeshData);
    REDER_ASSEMBLY_CLASS(SpriteSheetRenderer);
    REDER_ASSEMBLY_CLASS(SpriteSheetRenderer::SheetSprite);
    REDER_ASSEMBLY_CLASS(SpriteSheetRenderer::SheetSpriteList);
    REDER_ASSEMBLY_CLASS(PictureTableEntry);
    REDER_ASSEMBLY_CLASS(PictureTable);
    REDER_ASSEMBLY_CLASS(LanguageSourceEntry);
    REDER_ASSEMBLY_CLASS(NameTextEntry);
    REDER_ASSEMBLY_CLASS(WorldResourceSet);
    REDER_ASSEMBLY_CLASS(ScreenshotTool);
    REDER_ASSEMBLY_CLASS(LevelBookEntry);
    REDER_ASSEMBLY_CLASS(LevelBookPage);
    REDER_ASSEMBLY_CLASS(LevelBookMap);
    REDER_ASSEMBLY_CLASS(LevelBookLevel);
    REDER_ASSEMBLY_CLASS(LevelBookWorld);
    REDER_ASSEMBLY_CLASS(LevelBookProgress);
    REDER_ASSEMBLY_CLASS(LevelBookOpener);
    REDER_ASSEMBLY_CLASS(LevelBookPageView);
    REDER_ASSEMBLY_CLASS(UiPageView);
    REDER_ASSEMBLY_CLASS(MeshPageSlot);
    REDER_ASSEMBLY_CLASS(MeshPageView);
    REDER_ASSEMBLY_CLASS(LevelBookDrag);
    REDER_ASSEMBLY_CLASS(LevelBook);
    REDER_ASSEMBLY_CLASS(SpriteCatalogue);
    REDER_ASSEMBLY_CLASS(PoseAttachmentSet);
    REDER_ASSEMBLY_CLASS(PosedSpritePopup);
    assembly.GenericDefinition<System::Object>("", "RingQueue`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "XSortedIndex`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "GrowList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "ArrayLookup`2", kTypeAttributePublic | kTypeAttributeSerializable);
    assembly.GenericDefinition<System::Object>("", "SlotList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "CountingSlotList`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "LinkNode`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "LinkGraph`2", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "InstancePool`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "BoundedKeySet`1", kTypeAttributePublic);
    assembly.GenericDefinition<System::Object>("", "ReverseComparer`1", kTypeAttributePublic);
    assembly.GenericDefinition<ListElementBase>("", "ListElement`1", kTypeAttributePublic | kTypeAttributeAbstract);
    assembly.GenericDefinition<TargetedElement>("", "JointElement`1", kTypeAttributePublic | kTypeAttributeAbstract);
    assembly.GenericDefinition<System::Object>("", "ContentResult`1", kTypeAttributePublic);
    assembly.GenericDefinition<ContentOperation>("", "BundleAssetRequest`1", kTypeAttributePublic);
    assembly.GenericDefinition<ContentOperation>("", "AsyncAssetRequest`1", kTypeAttributePublic);
    assembly.GenericDefinition<DataStoreBase>("", "DataStore`1", kTypeAttributePublic | kTypeAttributeAbstract);
REDER_ASSEMBLY_END()
