// Each test gets a fresh object model: registry, type numbering, messages and managers.
#pragma once
#include <gtest/gtest.h>
#include "engine/objects/ObjectRegistry.h"

class ObjectModelTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Classes of the test, registered after the core classes and before numbering.
    virtual void RegisterTestClasses() {}
    // Message callbacks of the test classes, registered before the support matrix is built.
    virtual void RegisterTestMessageCallbacks() {}
};

// Records fatal errors instead of stopping the process.
struct FatalErrorRecorder
{
    FatalErrorRecorder();
    ~FatalErrorRecorder();
    static int s_Count;
};
