#include "game/services/plugins/NativeFileHelper.h"

#include <climits>
#include <cstdlib>
#include <string>
#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "plugins/native/PluginEntries.h"

namespace
{
// The plug-in's copy as a managed text; null stays null.
Ref<System::String> NativeFileHelperTake(char* text)
{
    Ref<System::String> managed = text ? Str(text) : Ref<System::String>();
    std::free(text);
    return managed;
}

// The resolved form of an existing path; empty when it cannot be resolved.
std::string NativeFileHelperResolve(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool NativeFileHelperIsBelowRoot(const std::string& resolved)
{
    const std::string root = NativeFileHelperResolve(NativeFileHelper::PersistentDataPath()->ToUtf8());
    return !root.empty() && !resolved.empty() && resolved.size() > root.size() && resolved.compare(0, root.size(), root) == 0 &&
           (resolved[root.size()] == '/' || root == "/");
}

void NativeFileHelperRefuse(const char* operation, const Ref<System::String>& path)
{
    RederEngine::Debug::LogError(System::String::Concat(Str(operation), Str(": refused outside the persistent data folder: "), path));
}
} // namespace

Ref<System::String> NativeFileHelper::VendorIdentifier()
{
    return NativeFileHelperTake(PluginVendorIdentifier());
}

Ref<System::String> NativeFileHelper::Echo(const Ref<System::String>& text)
{
    return NativeFileHelperTake(PluginLogAndCopyString(text ? text->ToUtf8().c_str() : ""));
}

bool NativeFileHelper::CreateSymlink(const Ref<System::String>& linkPath, const Ref<System::String>& targetPath)
{
    // The link itself is not resolved (it may not exist, or be a link): its folder is, and its
    // name must be one plain component.
    const std::string link = linkPath->ToUtf8();
    const size_t slash = link.find_last_of('/');
    const std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : link.substr(0, slash));
    const std::string resolvedFolder = NativeFileHelperResolve(folder);
    const bool plainName = !name.empty() && name != "." && name != "..";
    if (!plainName || !(NativeFileHelperIsBelowRoot(resolvedFolder) || resolvedFolder == NativeFileHelperResolve(PersistentDataPath()->ToUtf8())))
    {
        NativeFileHelperRefuse("CreateSymlink", linkPath);
        return false;
    }
    return PluginCreateSymlink((resolvedFolder + "/" + name).c_str(), targetPath->ToUtf8().c_str()) == 1;
}

bool NativeFileHelper::ClearDirectory(const Ref<System::String>& directoryPath)
{
    const std::string resolved = NativeFileHelperResolve(directoryPath->ToUtf8());
    if (resolved.empty())
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("ClearDirectory: no such folder: "), directoryPath));
        return false;
    }
    if (!NativeFileHelperIsBelowRoot(resolved))
    {
        NativeFileHelperRefuse("ClearDirectory", directoryPath);
        return false;
    }
    return PluginClearDirectory(resolved.c_str()) == 1;
}

RederEngine::Vector4 NativeFileHelper::SafeAreaFractions()
{
    const ZintraSafeAreaFractions fractions = ::SafeAreaFractions();
    return RederEngine::Vector4{fractions.left, fractions.top, fractions.right, fractions.bottom};
}

Ref<System::String> NativeFileHelper::PersistentDataPath()
{
    return RederEngine::Application::get_persistentDataPath();
}

REDER_CLASS_BEGIN(NativeFileHelper, "", "NativeFileHelper")
    REDER_METHOD(VendorIdentifier);
    REDER_METHOD(Echo);
    REDER_METHOD(CreateSymlink);
    REDER_METHOD(ClearDirectory);
    REDER_METHOD(SafeAreaFractions);
    REDER_METHOD(PersistentDataPath);
REDER_CLASS_END()
