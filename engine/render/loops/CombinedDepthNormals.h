// The depth-normals texture of the deferred paths: made from the depth and the normals buffer
// they already hold by "Hidden/Internal-CombineDepthNormals", instead of drawing the objects again.
#pragma once

class RenderTexture;
struct RenderLoopContext;

// "Camera DepthNormals", also set as "_CameraDepthNormalsTexture" and
// "_LastCameraDepthNormalsTexture"; null, with the globals unchanged, without the shader.
RenderTexture* RenderCombinedDepthNormals(RenderLoopContext& context);
void CleanupCombinedDepthNormalsMaterial();
