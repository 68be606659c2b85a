#pragma once
// How finely a frame is drawn. A dense phone screen (1080x2400 at over 400 dpi) has five
// times the pixels of the 540x960 the game is laid out for and a weak GPU cannot fill them
// at 60 frames a second; drawn at a lower scale and stretched over the screen, it loses
// nothing a player can see as long as the UI keeps enough pixels per unit for crisp text.
//
// A screen is dense from DenseDpi on (a desktop monitor is about 96 dpi, a phone 300 and
// more); there the frame is drawn at the largest scale (at most 1) that keeps to MaxPixels,
// which still gives the UI, laid out for 480x320 units, 2.5 pixels per unit (the 540x960
// window has 1.8). Screens of ordinary density are drawn at their own size.
namespace RenderScale {
constexpr float DenseDpi = 200.0f;
constexpr double MaxPixels = 960000.0;
// The scale for an output of that many pixels at that density (dpi; 0 when unknown).
float For(int pixelWidth, int pixelHeight, float dpi);
} // namespace RenderScale
