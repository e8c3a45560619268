// The web request module's two companions: the audio-download module
// (RederEngine.RederWebRequestAudioModule) and the WWW module. They register like the request
// module; their initialise and clean-up handlers only mark them initialised.
#pragma once

struct ModuleRegistrationCallbacks;

void RegisterWebRequestAudioModule(ModuleRegistrationCallbacks& registry);
bool IsWebRequestAudioModuleInitialized();
void RegisterWebRequestWWWModule(ModuleRegistrationCallbacks& registry);
bool IsWebRequestWWWModuleInitialized();
