#include "game/services/network/NetworkClasses.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/network/Deferred.h"
#include "game/services/network/DeviceInfo.h"
#include "game/services/network/EventRecorder.h"
#include "game/services/network/EventReplayer.h"
#include "game/services/network/InputStreamReceiver.h"
#include "game/services/network/InputStreamSender.h"
#include "game/services/network/NetClient.h"
#include "game/services/network/NetDispatcher.h"
#include "game/services/network/NetRecordService.h"
#include "game/services/network/RecordService.h"
#include "game/services/network/RecordSummary.h"
#include "game/services/network/RemoteInputReceiver.h"
#include "game/services/network/TextFetch.h"

void RegisterNetworkClasses(ManagedAssemblyBuilder& assembly)
{
    REDER_ASSEMBLY_CLASS(NetClient);
    REDER_ASSEMBLY_CLASS(RecorderClock);
    REDER_ASSEMBLY_CLASS(EventRecorder);
    REDER_ASSEMBLY_CLASS(RecordSummary);
    REDER_ASSEMBLY_CLASS(RecordEntry);
    REDER_ASSEMBLY_CLASS(RecordDetailItem);
    REDER_ASSEMBLY_CLASS(RecordDetails);
    REDER_ASSEMBLY_CLASS(RecordEntryData);
    REDER_ASSEMBLY_CLASS(EntryPlayer);
    REDER_ASSEMBLY_CLASS(RecordService);
    REDER_ASSEMBLY_CLASS(DeviceInfo);
    REDER_ASSEMBLY_CLASS(DeviceList);
    REDER_ASSEMBLY_CLASS(TelemetryRecordSummary);
    REDER_ASSEMBLY_CLASS(RecordList);
    REDER_ASSEMBLY_CLASS(RecordReply);
    REDER_ASSEMBLY_CLASS(Deferred);
    REDER_ASSEMBLY_CLASS(NetDispatcher);
    REDER_ASSEMBLY_CLASS(KeyState);
    REDER_ASSEMBLY_CLASS(AxisState);
    REDER_ASSEMBLY_CLASS(InputStreamReceiver);
    REDER_ASSEMBLY_CLASS(InputStreamSender);
    REDER_ASSEMBLY_CLASS(RemoteInputReceiver);
    REDER_ASSEMBLY_CLASS(NetRecordService);
    REDER_ASSEMBLY_CLASS(EventReplayer);
    REDER_ASSEMBLY_CLASS(TextFetch);
}
