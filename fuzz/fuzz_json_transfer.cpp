// JSON text as JsonUtility and the engine's JSON settings readers meet it: the in-place parse,
// then typed reads of every kind, then the values written back out. Seeds come from the writer.
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/json/JsonTransferReader.h"
#include "fuzz/FuzzSupport.h"

namespace
{
struct FuzzJsonValues
{
    int32_t i32 = 0;
    uint8_t flag = 0;
    int64_t hex = 0;
    uint64_t u64 = 0;
    double number = 0;
    core::string text;
    Vector3f vector;
    Matrix4x4f matrix;
    BitField mask;
    PropertyName property;
    Gradient gradient;
    AnimationCurve curve;
    JsonObjectReference reference;
    dynamic_array<int32_t> numbers;
    dynamic_array<core::string> texts;
    dynamic_array<Rectf> rects;

    template<class Transfer>
    void TransferAll(Transfer& transfer)
    {
        transfer.Transfer(i32, "i32");
        transfer.Transfer(flag, "flag", kMetaIntegerAsBoolean);
        transfer.Transfer(hex, "hex", kMetaHexInteger64);
        transfer.Transfer(u64, "u64");
        transfer.Transfer(number, "number");
        transfer.Transfer(text, "text");
        transfer.Transfer(vector, "vector");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(mask, "mask");
        transfer.Transfer(property, "property");
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(curve, "curve");
        transfer.Transfer(reference, "reference");
        transfer.TransferArray(numbers, "numbers");
        transfer.TransferArray(texts, "texts");
        transfer.TransferArray(rects, "rects");
    }
};

void WriteSeeds()
{
    FuzzJsonValues values;
    values.i32 = -5;
    values.flag = 1;
    values.hex = 0x123456789;
    values.text = "t\"\\\x01\xC3\xA9";
    values.curve.AddKey(Keyframe(0.0f, 1.0f));
    values.numbers = {1, 2, 3};
    values.texts.push_back(core::string("a"));
    values.rects.push_back(Rectf(1, 2, 3, 4));
    for (uint32_t options : {0u, 1u})
    {
        JsonTransferWriter writer(0);
        values.TransferAll(writer);
        core::string text;
        writer.OutputToString(text, options);
        WriteFuzzSeed(options ? "pretty" : "compact", text.data(), text.size());
    }
    const char odd[] = "{\"i32\":1e400,\"numbers\":5,\"texts\":null,\"gradient\":{\"serializedVersion\":1,\"m_NumColorKeys\":0},\"x\":NaN}";
    WriteFuzzSeed("odd", odd, sizeof(odd) - 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    LogCapture quiet;
    core::string error;
    TempJsonTransferReader reader = ParseJsonDocument(text.data(), error, 0);
    if (reader == nullptr)
        return 0;
    FuzzJsonValues values;
    values.TransferAll(*reader);
    reader->GetVersion();
    JsonTransferWriter writer(0);
    values.TransferAll(writer);
    core::string output;
    writer.OutputToString(output, 1);
    return 0;
}
