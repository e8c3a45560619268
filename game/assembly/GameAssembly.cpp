#include "game/assembly/GameAssembly.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "platform/linux/incontrol/InControl.h"
#include "platform/linux/skeleton/SkeletonKit.h"
#include "game/framework/containers/ContainerClasses.h"
#include "game/framework/data/DataClasses.h"
#include "game/framework/holders/HolderClasses.h"
#include "game/framework/kinds/KindClasses.h"
#include "game/framework/localisation/LocalisationClasses.h"
#include "game/framework/native/NativeClasses.h"
#include "game/framework/operations/OperationClasses.h"
#include "game/framework/pools/PoolClasses.h"
#include "game/framework/recording/RecordingClasses.h"
#include "game/framework/stores/StoreClasses.h"
#include "game/framework/timing/TimingClasses.h"
#include "game/framework/utils/UtilClasses.h"
#include "game/services/assets/AssetServiceClasses.h"
#include "game/services/audio/AudioClasses.h"
#include "game/services/input/InputClasses.h"
#include "game/services/messaging/MessagingClasses.h"
#include "game/services/network/NetworkClasses.h"
#include "game/services/platform/PlatformClasses.h"
#include "game/services/plugins/PluginClasses.h"
#include "game/session/config/ConfigClasses.h"
#include "game/session/context/ContextClasses.h"
#include "game/session/interfaces/InterfaceClasses.h"
#include "game/session/levels/LevelRecordClasses.h"
#include "game/session/progress/ProgressClasses.h"
#include "game/session/values/ValueClasses.h"
#include "game/session/wiring/WiringClasses.h"
#include "game/characters/body/CharacterBodyClasses.h"
#include "game/characters/core/CharacterClasses.h"
#include "game/characters/creatures/CreatureClasses.h"
#include "game/characters/hero/HeroClasses.h"
#include "game/characters/pose/PoseClasses.h"
#include "game/characters/rig/RigClasses.h"
#include "game/characters/ropes/RopeClasses.h"
#include "game/characters/states/StateClasses.h"
#include "game/world/actions/ActionClasses.h"
#include "game/world/bodies/BodyClasses.h"
#include "game/world/camera/CameraClasses.h"
#include "game/world/content/ContentClasses.h"
#include "game/world/contraptions/ContraptionClasses.h"
#include "game/world/decoration/DecorationClasses.h"
#include "game/world/effects/EffectClasses.h"
#include "game/world/elements/ElementClasses.h"
#include "game/world/level/LevelClasses.h"
#include "game/world/logic/LogicClasses.h"
#include "game/world/pieces/PieceClasses.h"
#include "game/world/relays/RelayClasses.h"
#include "game/world/shapes/ShapeClasses.h"
#include "game/world/sound/SoundClasses.h"
#include "game/world/tiles/TileClasses.h"
#include "game/world/touch/TouchClasses.h"
#include "game/world/video/VideoClasses.h"
#include "game/presentation/controls/ControlClasses.h"
#include "game/presentation/hud/HudClasses.h"
#include "game/presentation/market/MarketClasses.h"
#include "game/presentation/menus/MenuClasses.h"
#include "game/presentation/panels/PanelClasses.h"
#include "game/presentation/results/ResultsClasses.h"
#include "game/presentation/screens/ScreenClasses.h"
#include "game/presentation/settings/SettingsClasses.h"
#include "game/presentation/worldmap/WorldMapClasses.h"
#include "game/director/DirectorClasses.h"
#include "game/director/flow/FlowClasses.h"
#include "game/director/social/SocialClasses.h"
#include "game/director/telemetry/TelemetryClasses.h"
#include "game/dev/DevClasses.h"
#include "game/presentation/controls/HeroControls.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/session/interfaces/GameInput.h"
#include "game/world/effects/TrailKeeper.h"
#include "game/world/level/LevelRuntime.h"

// One table per folder, in the areas' order (docs/architecture.md), then the hooks the lower
// areas declare, filled by the areas above them.
REDER_ASSEMBLY_BEGIN(RegisterGameAssembly)
    RegisterContainerClasses(assembly);
    RegisterDataClasses(assembly);
    RegisterHolderClasses(assembly);
    RegisterKindClasses(assembly);
    RegisterLocalisationClasses(assembly);
    RegisterNativeClasses(assembly);
    RegisterOperationClasses(assembly);
    RegisterPoolClasses(assembly);
    RegisterRecordingClasses(assembly);
    RegisterStoreClasses(assembly);
    RegisterTimingClasses(assembly);
    RegisterUtilClasses(assembly);
    RegisterAssetServiceClasses(assembly);
    RegisterAudioClasses(assembly);
    RegisterInputClasses(assembly);
    RegisterMessagingClasses(assembly);
    RegisterNetworkClasses(assembly);
    RegisterPlatformClasses(assembly);
    RegisterPluginClasses(assembly);
    RegisterConfigClasses(assembly);
    RegisterContextClasses(assembly);
    RegisterInterfaceClasses(assembly);
    RegisterLevelRecordClasses(assembly);
    RegisterProgressClasses(assembly);
    RegisterValueClasses(assembly);
    RegisterWiringClasses(assembly);
    RegisterCharacterBodyClasses(assembly);
    RegisterCharacterClasses(assembly);
    RegisterCreatureClasses(assembly);
    RegisterHeroClasses(assembly);
    RegisterPoseClasses(assembly);
    RegisterRigClasses(assembly);
    RegisterRopeClasses(assembly);
    RegisterStateClasses(assembly);
    RegisterActionClasses(assembly);
    RegisterBodyClasses(assembly);
    RegisterCameraClasses(assembly);
    RegisterContentClasses(assembly);
    RegisterContraptionClasses(assembly);
    RegisterDecorationClasses(assembly);
    RegisterEffectClasses(assembly);
    RegisterElementClasses(assembly);
    RegisterLevelClasses(assembly);
    RegisterLogicClasses(assembly);
    RegisterPieceClasses(assembly);
    RegisterRelayClasses(assembly);
    RegisterShapeClasses(assembly);
    RegisterSoundClasses(assembly);
    RegisterTileClasses(assembly);
    RegisterTouchClasses(assembly);
    RegisterVideoClasses(assembly);
    RegisterControlClasses(assembly);
    RegisterHudClasses(assembly);
    RegisterMarketClasses(assembly);
    RegisterMenuClasses(assembly);
    RegisterPanelClasses(assembly);
    RegisterResultsClasses(assembly);
    RegisterScreenClasses(assembly);
    RegisterSettingsClasses(assembly);
    RegisterWorldMapClasses(assembly);
    RegisterDirectorClasses(assembly);
    RegisterFlowClasses(assembly);
    RegisterSocialClasses(assembly);
    RegisterTelemetryClasses(assembly);
    RegisterDevClasses(assembly);
    RegisterInControlClasses(assembly);
    RegisterSkeletonKitClasses(assembly);
    ChoiceDialog::InstallMessageDisplay();
    UIManager::SubscribeHudEvents();
    HeroControls::ShowChoicePrompts();
    LevelRuntime::AnswerRunningLevel();
    GameInput::SetControllersGone(&TrailKeeper::CheckControllers);
REDER_ASSEMBLY_END()
