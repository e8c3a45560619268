#include "engine/scripting/services/ManagedStreamBridge.h"

#include "engine/core/memory/Memory.h"
#include "engine/files/ManagedStreamFile.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ManagedThreadScope.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace
{
ManagedMethod* StreamHelper(int32_t slot)
{
    return GetCoreModuleLookupTable()[slot].method;
}

class ScriptingManagedStream final : public ManagedStream
{
public:
    ScriptingManagedStream(System::Object* stream, ManagedDomain* domain) : m_Domain(domain) { m_Stream.AcquireStrong(stream); }
    ~ScriptingManagedStream() override { Release(); }

    bool IsValid() const override { return m_Stream.HasTarget(); }
    void Release() override
    {
        m_Stream.Release();
        m_Buffer.Release();
        m_BufferData = nullptr;
    }
    bool CanRead() const override { return IsValid() && StreamHelper(kCore_ManagedStreamHelpers_ManagedStreamRead) != nullptr; }
    bool CanSeek() const override { return IsValid() && StreamHelper(kCore_ManagedStreamHelpers_ManagedStreamSeek) != nullptr; }
    bool CanGetLength() const override { return IsValid() && StreamHelper(kCore_ManagedStreamHelpers_ManagedStreamLength) != nullptr; }

    bool CreateReadBuffer(int32_t size) override
    {
        ManagedThreadScope scope(m_Domain);
        ManagedClass* byteClass = FindCorlibClass("System", "Byte");
        System::ArrayBase* array = byteClass != nullptr && size > 0 ? NewManagedArray(byteClass, uint32_t(size)) : nullptr;
        if (array == nullptr)
            return false;
        m_Buffer.AcquireStrong(reinterpret_cast<System::Object*>(array));
        m_BufferData = static_cast<const uint8_t*>(ManagedArrayElementAddress(array, 0, 1));
        return true;
    }
    const uint8_t* ReadBufferData() const override { return m_BufferData; }

    bool Read(int32_t size, int32_t& count) override
    {
        count = 0;
        return Call(kCore_ManagedStreamHelpers_ManagedStreamRead, [&](ManagedMethodCall& call) {
            call.AddArray(reinterpret_cast<System::ArrayBase*>(GetManagedObjectOfHandle(m_Buffer)));
            call.AddInt(0);
            call.AddInt(size);
            call.AddObject(GetManagedObjectOfHandle(m_Stream));
            call.AddIntPtr(&count);
        });
    }
    bool Seek(int64_t offset, int32_t origin, int64_t& position) override
    {
        position = 0;
        return Call(kCore_ManagedStreamHelpers_ManagedStreamSeek, [&](ManagedMethodCall& call) {
            call.AddInt64(offset);
            call.AddInt(origin);
            call.AddObject(GetManagedObjectOfHandle(m_Stream));
            call.AddIntPtr(&position);
        });
    }
    bool GetLength(int64_t& length) override
    {
        length = 0;
        return Call(kCore_ManagedStreamHelpers_ManagedStreamLength, [&](ManagedMethodCall& call) {
            call.AddObject(GetManagedObjectOfHandle(m_Stream));
            call.AddIntPtr(&length);
        });
    }

private:
    // False when the helper is missing or threw (the call logs the exception).
    template<class AddArguments>
    bool Call(int32_t slot, AddArguments add)
    {
        ManagedMethod* method = StreamHelper(slot);
        if (method == nullptr || !IsValid())
            return false;
        ManagedThreadScope scope(m_Domain);
        ManagedMethodCall call(method);
        add(call);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
        return exception == nullptr;
    }

    ManagedDomain* m_Domain;
    ManagedObjectHandle m_Stream;
    ManagedObjectHandle m_Buffer;
    const uint8_t* m_BufferData = nullptr;
};
} // namespace

ManagedStream* CreateScriptingManagedStream(MemLabelId label, System::Object* stream, ManagedDomain* domain)
{
    return REDER_NEW(ScriptingManagedStream, label)(stream, domain);
}
