#include "plugins/native/CloudSteering.h"

#include <mutex>
#include <variant>
#include "platform/linux/cloudkit/CloudKit.h"
#include "plugins/native/PluginAnswers.h"
#include "plugins/native/ZintraICloud.h"

namespace
{
// A pump stops after this many rounds, so answers that keep starting new work cannot hold it.
constexpr int kMaxPumpRounds = 64;

struct KeptAnswers
{
    std::mutex lock;
    std::vector<std::string> callbackNames;
};

KeptAnswers& Kept()
{
    static KeptAnswers* kept = new KeptAnswers();
    return *kept;
}

void KeepAnswer(const char* objectName, const char*, const char* argument)
{
    if (std::string(objectName) != kPluginCallbackReceiver)
        return;
    std::lock_guard<std::mutex> guard(Kept().lock);
    Kept().callbackNames.emplace_back(argument ? argument : "");
}

std::vector<std::string> TakeKept()
{
    std::lock_guard<std::mutex> guard(Kept().lock);
    std::vector<std::string> names;
    names.swap(Kept().callbackNames);
    return names;
}
} // namespace

void CloudSteeringReset()
{
    CloudKitReset();
    ZintraICloud::sharedInstance().reset();
    TakeKept();
    SetPluginAnswerSink(&KeepAnswer);
}

void CloudSteeringSetAccountAvailable(bool available)
{
    CloudKitSetAccountStatus(available ? CKAccountStatus::Available : CKAccountStatus::NoAccount);
    SetPluginAnswerSink(&KeepAnswer);
    ZintraICloud::sharedInstance().didReceiveLocalNotification(kCKAccountChangedNotification);
}

void CloudSteeringSetDownloadsFail(bool fail)
{
    CloudKitSetFailing(CloudKitCall::Query, fail ? std::optional<CKError>(CKError{4, "The network is unavailable."}) : std::nullopt);
}

int32_t CloudSteeringPump(const std::function<void(const std::string& callbackName)>& deliver)
{
    SetPluginAnswerSink(&KeepAnswer);
    int32_t delivered = 0;
    for (int round = 0; round < kMaxPumpRounds; ++round)
    {
        const size_t completions = CloudKitRunCompletions();
        const std::vector<std::string> names = TakeKept();
        for (const std::string& name : names)
            deliver(name);
        delivered += static_cast<int32_t>(names.size());
        if (completions == 0 && names.empty())
            break;
    }
    return delivered;
}

bool CloudSteeringStoredRecord(const std::string& container, const std::string& table, const std::string& name, std::vector<uint8_t>& data,
                              double& secondsSince1970)
{
    const std::optional<CKRecord> record = CloudKitStoredRecord(container, ZintraICloud::idFromObjectName(name, table));
    if (!record)
        return false;
    const auto* bytes = std::get_if<std::vector<uint8_t>>(record->objectForKey("data"));
    const auto* date = std::get_if<CKDate>(record->objectForKey("date"));
    data = bytes ? *bytes : std::vector<uint8_t>();
    secondsSince1970 = date ? date->secondsSince1970 : 0;
    return true;
}
