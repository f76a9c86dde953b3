// The click of two steel balls meeting, synthesised (no sample files): a few
// inharmonic partials that die away within milliseconds over a brief noise
// transient. Loudness follows the impact speed; the click is panned by where
// along the row the balls met. Plain arithmetic, no audio device.
#pragma once

#include <vector>

// Length of every click; its tail has decayed to silence by then.
constexpr float ClickSeconds = 0.035f;
// Approach speed (world units per second) of the loudest click: about a
// release from 90 degrees. Faster impacts are as loud.
constexpr float FullLoudnessSpeed = 15.0f;
// Peak of the loudest click on its louder channel: headroom for overlaps.
constexpr float LoudestPeak = 0.8f;

// 0 for no speed, rising with it, 1 from FullLoudnessSpeed on.
float ClickLoudness(float speed);
// -1 (left) to 1 (right) for a contact at x along the row (the outer contacts
// of the resting row lie at x = -6 and 6; balls hang from -8 to 8).
float PanForRowPosition(float x);
// One click as interleaved stereo samples (left, right), ClickSeconds long at
// the given rate, panned with equal power. Empty for a speed of 0 or less.
std::vector<float> SynthesizeClick(float speed, float pan, int sampleRate);
