#pragma once
// The window's side of a frame: its size in pixels and the events that arrived since the
// last frame, handed to the platform's input (Input::Feed*) and to the engine (focus,
// background). Escape, the arrows, W A S D, Tab, Shift, Space, F1, F2, Backspace and Return
// reach the game (KeyMap.h), the wheel and the gamepads (Gamepads.h) too; F11 switches a
// window to fullscreen and back.
struct SDL_Window;
struct SDL_Renderer;
class Engine;
struct Options;

struct FrameSize {
    // The pixels the frame is drawn at (and the input's screen): the output's, scaled by
    // Scale on a dense screen (RenderScale.h). Insets and points taken from the output
    // are multiplied by Scale.
    int PixelWidth = 0;
    int PixelHeight = 0;
    float Scale = 1.0f;
};

// Tells the input the screen's size in pixels and its density. `renderer` may be null (no
// GPU side yet, a headless run): an offscreen window has one pixel per point.
// `dpi` stands for the display's density when given (--dpi).
FrameSize MeasureScreen(SDL_Window* window, SDL_Renderer* renderer, float dpi = 0.0f);

// Feeds the events of this frame. False once the window was closed. Losing the focus
// during a player's run opens the pause screen (not during --autoplay: nobody watches).
bool PumpEvents(SDL_Window* window, const FrameSize& size, Engine& engine, const Options& options);
