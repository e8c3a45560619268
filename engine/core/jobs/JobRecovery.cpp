#include "engine/core/jobs/JobRecovery.h"
#include <csetjmp>
#include <cstdint>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/ThreadLocalSlot.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/SpinLock.h"

namespace
{
struct RecoveryRecord
{
    std::jmp_buf point;
    int32_t next;     // free list
    intptr_t outer;   // the thread's enclosing record (index + 1), 0 for none
};

// A pool chained in a free list (entry i -> i + 1, head 0).
struct RecoveryPool
{
    RecoveryPool()
    {
        for (int i = 0; i < kJobRecoveryRecordCount; ++i)
            records[i].next = i + 1 < kJobRecoveryRecordCount ? i + 1 : -1;
    }
    RecoveryRecord records[kJobRecoveryRecordCount];
    int32_t freeHead = 0;
    SpinLock lock;
};
RecoveryPool s_Pool;
// The current thread's record, as index + 1; 0 while the thread has no recovery point.
ThreadLocalSlot<intptr_t> s_CurrentRecord;

int32_t TakeRecord()
{
    SpinLock::AutoLock lock(s_Pool.lock);
    const int32_t index = s_Pool.freeHead;
    if (index >= 0)
        s_Pool.freeHead = s_Pool.records[index].next;
    return index;
}

void ReturnRecord(int32_t index)
{
    SpinLock::AutoLock lock(s_Pool.lock);
    s_Pool.records[index].next = s_Pool.freeHead;
    s_Pool.freeHead = index;
}
}

bool RunWithJobRecoveryPoint(JobFunction function, void* userData)
{
    const int32_t index = TakeRecord();
    if (index < 0)
    {
        ErrorString("No job recovery record is left: the job runs without a recovery point");
        function(userData);
        return true;
    }
    RecoveryRecord& record = s_Pool.records[index];
    record.outer = s_CurrentRecord.Get();
    s_CurrentRecord.Set(index + 1);
    volatile bool completed = false;
    if (setjmp(record.point) == 0)
    {
        function(userData);
        completed = true;
    }
    s_CurrentRecord.Set(record.outer);
    ReturnRecord(index);
    return completed;
}

void VevovAbort(const char* exceptionName, const char* message)
{
    {
        // Freed before the jump, which skips destructors.
        const core::string text = FormatString(
            "%s: %s\nThis Exception was thrown from a job compiled with Vevov, which has limited exception support. "
            "Turn off burst (Jobs -> Enable Vevov Compiler) to inspect full exceptions & stacktraces.",
            exceptionName != nullptr ? exceptionName : "", message != nullptr ? message : "");
        const LogRecord record = {text.c_str(), "", "", "", 0, "", -1, kScriptingException | kDontExtractStacktrace | kStacktraceIsPostprocessed, 0, 0, true, nullptr};
        EmitLogMessage(record);
    }
    const intptr_t current = s_CurrentRecord.Get();
    if (current != 0)
        std::longjmp(s_Pool.records[current - 1].point, 1);
    // Nowhere to return to: the caller expects this call not to return.
    FatalErrorString("burst_abort was called outside of a job recovery point");
}
