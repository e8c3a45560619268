#include "engine/scripting/runtime/AttributeArguments.h"

#include <mutex>
#include <unordered_map>

namespace
{
struct TextArguments
{
    std::mutex mutex;
    std::unordered_map<ManagedClass*, const char*> texts;
};

TextArguments& Arguments()
{
    static TextArguments arguments;
    return arguments;
}
} // namespace

void SetAttributeTextArgument(ManagedClass* attribute, const char* text)
{
    TextArguments& arguments = Arguments();
    std::lock_guard<std::mutex> lock(arguments.mutex);
    arguments.texts[attribute] = text;
}

const char* GetAttributeTextArgument(ManagedClass* attribute)
{
    TextArguments& arguments = Arguments();
    std::lock_guard<std::mutex> lock(arguments.mutex);
    const auto found = arguments.texts.find(attribute);
    return found == arguments.texts.end() ? nullptr : found->second;
}
