// The frame's shadow section with stencil shadow volumes (depth-fail count),
// each volume counted only within the window rectangle it can reach. (The
// depth-pass count without caps was tried where the eye is outside a volume:
// it differs from the depth-fail count in up to 0.8 % of the pixels, where the
// drawn ball and the caster mesh its volume is built from part, so it is not
// used.)
#include "render/ShadowPass.h"

#include "physics/Cradle.h"
#include "physics/Newton.h"
#include "render/ShadowReach.h"
#include "render/WaterFloor.h"
#include "render/glShadowVolumes.h"

#include <algorithm>

namespace {

// The light every volume is built from: the shadow light with w = 1.
TVector4f ShadowLight(const TSceneInputs& scene) {
    return Vector4f(scene.LightPosition.x, scene.LightPosition.y, scene.LightPosition.z, 1);
}

void BuildVolume(TShadowVolume& volume, const TVector4f& light) {
    volume.ComputeSilhouette(light);
    volume.BuildVolume(light);
}

// A moving caster's volume follows its body's drawn pose.
void BuildBodyVolume(TShadowVolume& volume, const TMatrix4f& pose, const TVector4f& light) {
    volume.Matrix = pose;
    volume.Transform();
    BuildVolume(volume, light);
}

// Every caster in the frame's order: chassis, balls, ropes.
template <typename TAction> void ForEachVolume(const TSceneInputs& scene, TAction&& action) {
    for (const auto& volume : scene.ChassisShadowVolumes) {
        action(*volume);
    }
    for (const auto& volume : scene.BallShadowVolumes) {
        action(*volume);
    }
    for (const auto& volume : scene.RopeShadowVolumes) {
        action(*volume);
    }
}

// The lowest height a shadow can fall on: the floor, or any caster below it.
float LowestReceiver(const TSceneInputs& scene) {
    float lowest = FloorHeight;
    ForEachVolume(scene, [&](const TShadowVolume& volume) {
        lowest = std::min(lowest, LowestPoint(volume));
    });
    return lowest;
}

void SetUpStencilCount(const TSceneInputs& scene) {
    const GLfloat black[4] = {0, 0, 0, 1};
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_FALSE);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(scene.PolygonOffsetFactor, scene.PolygonOffsetUnits);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0xFF);
}

} // namespace

void DrawShadowAmbientPass(const TSceneInputs& scene) {
    glDisable(GL_LIGHTING);
    glPushMatrix();
    if (scene.UseGLSL) {
        // The lit pass draws the floor over this one without blending (the
        // chassis' materials leave it off), so the floor is drawn lit at once
        // and the lit pass draws it again, unlit, only where a shadow falls:
        // the same pixels, and the costliest program run once over most of
        // the view instead of twice.
        DrawSceneBodies(scene, false);
        DrawWaterFloor(scene, true);
    } else {
        DrawScene(scene, false);
    }
    glPopMatrix();
}

namespace {

// Widens the rectangle counted (x, y, width, height) to hold rect too.
void Enclose(TShadowReach& counted, const int* rect) {
    if (!counted.Visible) {
        std::copy(rect, rect + 4, counted.Rect);
        counted.Visible = true;
        return;
    }
    const int x0 = std::min(counted.Rect[0], rect[0]), y0 = std::min(counted.Rect[1], rect[1]);
    const int x1 = std::max(counted.Rect[0] + counted.Rect[2], rect[0] + rect[2]);
    const int y1 = std::max(counted.Rect[1] + counted.Rect[3], rect[1] + rect[3]);
    counted = {true, true, {x0, y0, x1 - x0, y1 - y0}};
}

} // namespace

TShadowReach RenderShadowVolumes(const TSceneInputs& scene) {
    const TVector4f light = ShadowLight(scene);
    // The chassis does not move: its volumes change only with the light.
    for (const auto& volume : scene.ChassisShadowVolumes) {
        if (!volume->BuiltFor(light)) {
            BuildVolume(*volume, light);
        }
    }
    for (std::size_t i = 0; i < scene.BallShadowVolumes.size(); ++i) {
        BuildBodyVolume(*scene.BallShadowVolumes[i], BallPose(scene, i), light);
    }
    for (std::size_t i = 0; i < scene.RopeShadowVolumes.size(); ++i) {
        BuildBodyVolume(*scene.RopeShadowVolumes[i], RopePose(scene, i), light);
    }
    SetUpStencilCount(scene);
    const TShadowView view = ReadShadowView(LowestReceiver(scene));
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    TShadowReach counted{false, true, {0, 0, 0, 0}};
    ForEachVolume(scene, [&](const TShadowVolume& volume) {
        const TShadowReach reach = ShadowVolumeReach(volume, light, view);
        if (!reach.Visible) {
            return; // no receiver in the view can lie inside it
        }
        const int* rect = reach.Bounded ? reach.Rect : view.Viewport;
        glScissor(rect[0], rect[1], rect[2], rect[3]);
        volume.Render(scene.SeparateStencil);
        Enclose(counted, rect);
    });
    glPopAttrib();
    return counted;
}

namespace {

// Runs draw only where the volumes may have counted: not at all when none was
// drawn, else scissored to their rectangle where it is bounded. The scissor
// is left as found.
template <typename TDraw> void WithinCounted(const TShadowReach& counted, TDraw&& draw) {
    if (!counted.Visible) {
        return;
    }
    glPushAttrib(GL_SCISSOR_BIT);
    if (counted.Bounded) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(counted.Rect[0], counted.Rect[1], counted.Rect[2], counted.Rect[3]);
    }
    draw();
    glPopAttrib();
}

} // namespace

void DrawShadowLitPass(const TSceneInputs& scene, const TShadowReach& counted) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glStencilFunc(GL_EQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_EQUAL);
    glEnable(GL_LIGHTING);
    glColor3f(1, 1, 1);
    if (scene.UseGLSL) {
        DrawSceneBodies(scene, true);
        // The floor is lit already (see the ambient pass): in the shadows it
        // is replaced by the unlit floor, as the chassis leaves blending off.
        // Only within the rectangle the volumes were counted in, the one
        // place the count can be other than 0.
        glDisable(GL_BLEND);
        glStencilFunc(GL_NOTEQUAL, 0, ~0u);
        WithinCounted(counted, [&] { DrawWaterFloor(scene, false); });
    } else {
        DrawScene(scene, true);
    }
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    // The stencil back to 0 only where it can be other than 0 (the whole
    // window's stencil cleared alone cost 0.2 to 0.5 ms a frame at 800 x 600
    // on llvmpipe).
    WithinCounted(counted, [] { glClear(GL_STENCIL_BUFFER_BIT); });
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

void DrawShadowVolumeDisplay(const TSceneInputs& scene) {
    if (!scene.ShowShadowVolumes) {
        return;
    }
    const int units = scene.TextureUnits;
    ForEachVolume(scene, [units](const TShadowVolume& volume) {
        volume.Draw(true, units);
        glColor3f(0, 1, 0);
        volume.DrawSilhouette(units);
        glColor3f(1, 1, 1);
    });
}
