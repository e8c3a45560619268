#include <gtest/gtest.h>
#include <string>
#include "engine/serialize/StreamedResource.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/tests/SerializeTestSupport.h"

namespace
{
TEST(StreamedResourceTest, BinaryFormPadsTheSourceBeforeTheRange)
{
    struct Case
    {
        const char* source;
        size_t padding;
    };
    for (Case c : {Case{"", 0}, Case{"clips", 3}, Case{"data", 0}})
    {
        StreamedResource resource;
        resource.m_Source = c.source;
        resource.m_Offset = 0x0102030405060708ull;
        resource.m_Size = 9;
        dynamic_array<uint8_t> bytes = WriteBinary(resource);
        const size_t length = std::string(c.source).size();
        ASSERT_EQ(bytes.size(), 4 + length + c.padding + 16) << c.source;
        EXPECT_EQ(bytes[0], uint8_t(length));
        for (size_t i = 0; i < c.padding; ++i)
            EXPECT_EQ(bytes[4 + length + i], 0);
        EXPECT_EQ(bytes[4 + length + c.padding], 0x08);

        StreamedResource back;
        MemoryCacheReader source(bytes);
        BinaryReadTransfer transfer(0, kMemTempAlloc);
        transfer.GetReader().Init(&source, 0, bytes.size());
        back.Transfer(transfer);
        EXPECT_TRUE(back == resource) << c.source;
    }
}

TEST(StreamedResourceTest, TreeReadKeepsAbsentFields)
{
    StreamedResource resource;
    resource.m_Source = "audio.res";
    resource.m_Offset = 64;
    resource.m_Size = 128;
    TypeTree tree(kMemTempAlloc);
    BuildTree(resource, tree);
    TypeTreeIterator source = tree.Root().FirstChild();
    EXPECT_STREQ(source.TypeName(), "string");
    EXPECT_EQ(source.GetNode().metaFlags & 1u, 1u);
    EXPECT_STREQ(source.NextSibling().TypeName(), "UInt64");
    EXPECT_EQ(source.NextSibling().GetNode().byteSize, 8);
    tree.SetFieldName(source.NextSibling().NextSibling(), "m_Length");

    StreamedResource back;
    back.m_Size = 7;
    ReadThroughTree(back, tree, WriteBinary(resource));
    EXPECT_EQ(back.m_Source.compare("audio.res"), 0);
    EXPECT_EQ(back.m_Offset, 64u);
    EXPECT_EQ(back.m_Size, 7u);
}
}
