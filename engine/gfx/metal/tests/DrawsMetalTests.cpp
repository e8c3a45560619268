
TEST_F(DrawsMetalTest, IndirectArgumentsAreReadOnTheCPUAfterTheGPUWroteThem)
{
    BindPrograms(vertex.get(), fragment.get());
    GetGraphicsCaps().metal.hasIndirectDraw = false;
    const uint32_t stale[4] = {0, 0, 0, 0}, fresh[4] = {6, 2, 3, 0};
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = kGfxBufferTargetIndirectArgs;
    desc.bufferID = 21;
    GfxBuffer* arguments = device->CreateBuffer(desc);
    device->InitBuffer(arguments, stale, 0);
    desc.bufferID = 22;
    GfxBuffer* source = device->CreateBuffer(desc);
    device->InitBuffer(source, fresh, 0);
    // The arguments come from a GPU copy that is not even committed yet.
    device->CopyBuffer(source, arguments);
    MetalStandInClearRecords();
    device->DrawProceduralIndirect(0, 21, 0);
    EXPECT_EQ(1, CountCallsStartingWith("drawPrimitives:vertexStart:vertexCount:instanceCount: 3 3 6 2"));

    // Arguments outside the buffer are refused; with indirect draws the GPU reads them.
    device->DrawProceduralIndirect(0, 21, 4);
    EXPECT_EQ(1, CountCallsStartingWith("draw"));
    GetGraphicsCaps().metal.hasIndirectDraw = true;
    device->DrawProceduralIndexedIndirect(0, indices, 21, 0);
    device->DrawProceduralIndexed(0, indices, 6, 0, 1);
    device->DrawProceduralIndexed(0, indices, 6, 1, 2);   // indices 2 to 7 of 7: outside
    EXPECT_EQ(1, CountCallsStartingWith("drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset: 3 0 0"));
    EXPECT_EQ(1, CountCallsStartingWith("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount: 3 6 0 2 1"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
    device->DeleteBuffer(arguments);
    device->DeleteBuffer(source);
}
