#include "platform/linux/plcrashreporter/RederPLCrashReport.h"

#include "RederCrashReport.pb-c.h"

namespace
{
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}
} // namespace

bool RederPLCrashReport::initWithData(const std::vector<uint8_t>& data, std::string* error)
{
    RederCrashReportMessage* message = reder_crash_report_message__unpack(nullptr, data.size(), data.data());
    if (message == nullptr)
    {
        if (error != nullptr)
            *error = "the data is not a crash report";
        return false;
    }
    if (message->signal != nullptr)
        m_Signal = {Text(message->signal->name), Text(message->signal->code), message->signal->address};
    for (size_t t = 0; t < message->n_threads; ++t)
    {
        const RederCrashReportThread* thread = message->threads[t];
        RederPLCrashReportThreadInfo info;
        info.threadNumber = thread->thread_number;
        info.crashed = thread->crashed;
        for (size_t f = 0; f < thread->n_frames; ++f)
            info.stackFrames.push_back({thread->frames[f]->instruction_pointer});
        m_Threads.push_back(std::move(info));
    }
    for (size_t i = 0; i < message->n_images; ++i)
    {
        const RederCrashReportImage* image = message->images[i];
        m_Images.push_back({Text(image->name), Text(image->uuid), image->base_address, image->size});
    }
    if (message->managed_exception != nullptr)
    {
        m_HasException = true;
        m_Exception = {Text(message->managed_exception->type), Text(message->managed_exception->message),
                       Text(message->managed_exception->stack_trace)};
    }
    for (size_t i = 0; i < message->n_log_messages; ++i)
    {
        const RederCrashReportLogMessage* entry = message->log_messages[i];
        m_LogMessages.push_back({Text(entry->message), entry->timestamp, entry->framecount, entry->type});
    }
    for (size_t i = 0; i < message->n_user_metadata; ++i)
        m_UserMetadata.push_back({Text(message->user_metadata[i]->key), Text(message->user_metadata[i]->value)});
    reder_crash_report_message__free_unpacked(message, nullptr);
    return true;
}
