// Shared set-up of the Shader asset tests (main registers the Shader classes): the recording
// device as the real device, and the transfer kinds over a byte array.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"

class Shader;
struct SerializedShader;
struct StoredShaderProgramData;

class ShaderAssetTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The renderer code that program data and loading see.
    void SetRenderer(int32_t renderer) { m_Device.SetRendererCode(GfxDeviceRenderer(renderer)); }
    // A shader stored with this program data (and parsed form), read back into a new Shader.
    Shader* LoadStoredShader(const StoredShaderProgramData& data, const char* name = "Test/Stored", const SerializedShader* parsed = nullptr);

    RecordingGfxDevice m_Device;
};

template<class T>
void BuildShaderTree(T& value, TypeTree& tree)
{
    tree.Reset();
    TypeTreeBuildTransfer transfer(tree, 0, &value, sizeof(T));
    transfer.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(transfer);
    transfer.EndTransfer();
}

// Reads value from bytes laid out as stored says (stored was built from another structure).
template<class T>
void ReadShaderThroughTree(T& value, const TypeTree& stored, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(0, kMemTempAlloc);
    transfer.Setup(stored.Root(), &source, 0, bytes.size());
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, false);
    value.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetReader().End();
}
