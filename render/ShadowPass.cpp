// The frame's shadow section with stencil shadow volumes (depth-fail count).
#include "render/ShadowPass.h"

#include "physics/Cradle.h"
#include "physics/Newton.h"
#include "render/glShadowVolumes.h"

namespace {

// The light every volume is built from: the shadow light with w = 1.
TVector4f ShadowLight(const TSceneInputs& scene) {
    return Vector4f(scene.LightPosition.x, scene.LightPosition.y, scene.LightPosition.z, 1);
}

void BuildVolume(TShadowVolume& volume, const TVector4f& light) {
    volume.ComputeSilhouette(light);
    volume.BuildVolume(light);
}

// A moving caster's volume follows its body.
void BuildBodyVolume(TShadowVolume& volume, const NewtonBody* body, const TVector4f& light) {
    NewtonBodyGetMatrix(body, volume.Matrix);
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
    DrawScene(scene, false);
    glPopMatrix();
}

void RenderShadowVolumes(const TSceneInputs& scene) {
    const TVector4f light = ShadowLight(scene);
    for (const auto& volume : scene.ChassisShadowVolumes) {
        BuildVolume(*volume, light);
    }
    for (std::size_t i = 0; i < scene.BallShadowVolumes.size(); ++i) {
        BuildBodyVolume(*scene.BallShadowVolumes[i], scene.Cradle->Balls[i]->Body, light);
    }
    for (std::size_t i = 0; i < scene.RopeShadowVolumes.size(); ++i) {
        BuildBodyVolume(*scene.RopeShadowVolumes[i], scene.Cradle->Ropes[i]->Body, light);
    }
    SetUpStencilCount(scene);
    ForEachVolume(scene, [](const TShadowVolume& volume) { volume.Render(); });
}

void DrawShadowLitPass(const TSceneInputs& scene) {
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
    DrawScene(scene, true);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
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
