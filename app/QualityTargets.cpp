// The level's sizes for the main window's cube maps and mirror.
#include "app/QualityTargets.h"

#include "app/Pendix_MainForm.h"
#include "frame/FrameQuality.h"
#include "render/WaterFloor.h"
#include "render/glCubeMapRenderer.h"

void ApplyQualityToTargets(const TSceneInputs& scene, int viewHeight) {
    const TQualityLevel& level = CurrentQualityLevel();
    bool resized = false;
    // A face size the renderer cannot take (without framebuffer objects a
    // small window limits it) leaves the faces as they are: no redraw.
    for (const auto& cubeMap : BallCubeMaps) {
        if (cubeMap && cubeMap->SetFaceSize(level.CubeFaceSize)) {
            resized = true;
        }
    }
    if (resized) {
        RenderEveryCubeMap(scene);
        FrameQuality.CubeFaceStart = 0;
    }
    // Without a framebuffer object the mirror is sized to fit the window
    // (FitMirrorToWindow) and the view is never scaled.
    if (MirrorTarget.Framebuffer) {
        const int mirrorHeight = MirrorHeightFor(level, viewHeight, scene.WindowHeight);
        ResizeMirrorTarget(MirrorTarget, MirrorTextureSizeFor(mirrorHeight));
    }
}
