// The internal-call bodies of RederEngine.Material, RederEngine.MaterialPropertyBlock,
// RederEngine.Shader and RederEngine.ComputeShader: one registration function per managed class.
#pragma once

void RegisterMaterialInternalCalls();
void RegisterMaterialPropertyBlockInternalCalls();
void RegisterShaderInternalCalls();
void RegisterComputeShaderInternalCalls();
