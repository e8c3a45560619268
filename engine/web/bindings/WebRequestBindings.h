// The internal calls of the web request module (RederEngine.RederWebRequestModule.dll).
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterRederWebRequestInternalCalls();
void RegisterDownloadHandlerInternalCalls();
void RegisterUploadHandlerInternalCalls();
void RegisterCertificateHandlerInternalCalls();
void RegisterDownloadHandlerAssetBundleInternalCalls();
void RegisterWebRequestWWWInternalCalls();

extern const InternalCallClassEntry kWebRequestBindingClasses[];
extern const size_t kWebRequestBindingClassCount;

// Redirect targets resolve by RederEngineInternal.WebRequestUtils.RedirectTo: a target it cannot
// parse logs "RederWebRequest redirect failed: " with the exception and continues with no URL.
void InstallManagedRedirectResolver();
