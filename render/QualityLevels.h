// The ladder of picture levels the adaptive quality moves along. Level 0 is
// the full frame: the 3D view at the window's size, the mirror sized from the
// window's height and 256 x 256 cube faces, six of them (one ball) a frame.
// Each level below costs less. The order comes from the benchmark: each
// single step measured alone (milliseconds saved against the full frame,
// and how much the picture changes), the most saved per change first. One
// cube face a frame instead of six changes nothing in a picture at rest,
// smaller faces change the balls a little, and a smaller 3D view (drawn into
// an off-screen target, down to one half of the window) changes everything.
// Between the smallest cube faces and the first smaller view the mirror is
// halved (it changes the rippled reflection alone, where a smaller view
// changes everything). Only when the smallest view is not enough does the
// last level leave the shadows out (they cost the two passes after the
// unlit one).
#pragma once

#include <string>

struct TQualityLevel {
    int CubeFacesPerFrame = 6; // faces of the balls' cube maps redrawn a frame
    int CubeFaceSize = 256;    // texels along a face's edge
    float RenderScale = 1.0f;  // the 3D view's size over the window's
    bool Shadows = true;       // drawn, where the user has them on
    // The mirror is sized for at most this share of the window's height (and
    // never for more than the view's): the floor's reflection is rippled, so
    // a smaller mirror changes little of the picture for much of its pass.
    float MirrorScale = 1.0f;
};

// The ladder, level 0 first.
int QualityLevelCount();
const TQualityLevel& QualityLevelAt(int level);
// The cheapest level usable: without framebuffer objects only the levels
// that draw the view at the window's own size and the mirror at the view's.
int LowestQualityLevel(bool framebufferObjects);
// "full" for level 0, else "level N (view 0.75, cube faces 2 x 64)", with
// ", shadows off" where the level leaves them out.
std::string QualityLevelName(int level);

// The height the mirror is sized for (MirrorTextureSizeFor) at this level.
int MirrorHeightFor(const TQualityLevel& level, int viewHeight, int windowHeight);
// The scaled view's size for a window (at least 1 x 1).
void ScaledViewSize(const TQualityLevel& level, int windowWidth, int windowHeight, int& width,
                    int& height);
