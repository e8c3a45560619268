// The stored form of a ComputeShader: its variants with their kernels and constant buffers.
// Names are stored as text and turned into property IDs when read.
#include "engine/materials/ComputeShader.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
template<class TransferFunction>
void TransferComputeName(TransferFunction& transfer, ShaderPropertyName& name, const char* field)
{
    core::string text = TransferFunction::kIsReading ? core::string(kMemTempAlloc) : core::string(name.GetName());
    if (TransferString(transfer, text, field) && TransferFunction::kIsReading)
        name.index = GetShaderPropertyID(text.c_str());
}

// At most three values are kept; further stored values are read and dropped so the stream stays
// in step, and fewer leave the rest as they were.
template<class TransferFunction>
void TransferComputeThreadGroupSize(TransferFunction& transfer, uint32_t (&size)[3])
{
    int32_t count = 3;
    if (!transfer.BeginArray("threadGroupSize", "staticvector", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        if (IsStoredCountPlausible(transfer, count, sizeof(uint32_t), "threadGroupSize"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                uint32_t value = 0;
                transfer.Transfer(value, "data");
                if (i < 3)
                    size[i] = value;
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
        transfer.Transfer(size[0], "data");
    else
    {
        for (uint32_t& value : size)
            transfer.Transfer(value, "data");
    }
    transfer.EndArray();
}
} // namespace

// The records' field lists; the type names are those of the stored form.
struct ComputeShaderRecordTransfer
{
    template<class TransferFunction>
    static void Transfer(TransferFunction& transfer, ComputeShaderResource& resource)
    {
        TransferComputeName(transfer, resource.name, "name");
        TransferComputeName(transfer, resource.generatedName, "generatedName");
        transfer.Transfer(resource.bindPoint, "bindPoint");
        transfer.Transfer(resource.samplerBindPoint, "samplerBindPoint");
        transfer.Transfer(resource.texDimension, "texDimension");
    }
    template<class TransferFunction>
    static void Transfer(TransferFunction& transfer, ComputeShaderBuiltinSampler& sampler)
    {
        transfer.Transfer(sampler.sampler, "sampler");
        transfer.Transfer(sampler.bindPoint, "bindPoint");
    }
    template<class TransferFunction>
    static void Transfer(TransferFunction& transfer, ComputeShaderParam& param)
    {
        TransferComputeName(transfer, param.name, "name");
        transfer.Transfer(param.type, "type");
        transfer.Transfer(param.offset, "offset");
        transfer.Transfer(param.arraySize, "arraySize");
        transfer.Transfer(param.rowCount, "rowCount");
        transfer.Transfer(param.colCount, "colCount");
    }
    template<class TransferFunction>
    static void Transfer(TransferFunction& transfer, ComputeShaderCB& buffer)
    {
        TransferComputeName(transfer, buffer.name, "name");
        transfer.Transfer(buffer.byteSize, "byteSize");
        TransferRecords(transfer, buffer.params, "params", 24);
    }
    template<class TransferFunction>
    static void Transfer(TransferFunction& transfer, ComputeShaderKernel& kernel)
    {
        TransferComputeName(transfer, kernel.name, "name");
        TransferRecords(transfer, kernel.cbs, "cbs", 20);
        TransferRecords(transfer, kernel.textures, "textures", 20);
        TransferRecords(transfer, kernel.builtinSamplers, "builtinSamplers", 8);
        TransferRecords(transfer, kernel.inBuffers, "inBuffers", 20);
        TransferRecords(transfer, kernel.outBuffers, "outBuffers", 20);
        TransferArray(transfer, kernel.code, "code", 1);
        TransferComputeThreadGroupSize(transfer, kernel.threadGroupSize);
    }
    template<class TransferFunction>
    static void Transfer(TransferFunction& transfer, ComputeShaderVariant& variant)
    {
        transfer.Transfer(variant.targetRenderer, "targetRenderer");
        transfer.Transfer(variant.targetLevel, "targetLevel");
        TransferRecords(transfer, variant.kernels, "kernels", 36);
        TransferRecords(transfer, variant.constantBuffers, "constantBuffers", 12);
        transfer.Transfer(variant.resourcesResolved, "resourcesResolved", kMetaAlign);
    }

    // A record as a transfer field: its type name and its field list.
    template<class Record>
    struct Field
    {
        Record& record;
        static const char* GetTypeString() { return Record::GetTypeString(); }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { ComputeShaderRecordTransfer::Transfer(transfer, record); }
    };

    template<class TransferFunction, class Record>
    static void TransferRecords(TransferFunction& transfer, dynamic_array<Record>& records, const char* name, size_t minRecordBytes);
};

template<class TransferFunction, class Record>
void ComputeShaderRecordTransfer::TransferRecords(TransferFunction& transfer, dynamic_array<Record>& records, const char* name, size_t minRecordBytes)
{
    using RecordField = Field<Record>;
    int32_t count = int32_t(records.size());
    if (!transfer.BeginArray(name, "vector", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        records.clear();
        // Checked against the bytes left before anything is sized.
        if (IsStoredCountPlausible(transfer, count, minRecordBytes, name))
            records.resize_initialized(size_t(count));
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        Record record{};
        RecordField field{record};
        transfer.Transfer(field, "data");
    }
    else
    {
        for (Record& record : records)
        {
            RecordField field{record};
            transfer.Transfer(field, "data");
        }
    }
    transfer.EndArray();
    transfer.Align();
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::kIsRemapping)
        ComputeShaderRecordTransfer::TransferRecords(transfer, m_Variants, "variants", 20);
}

REDER_IMPLEMENT_TRANSFER(ComputeShader)
