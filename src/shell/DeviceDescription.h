#pragma once
// The graphics device and the display mode, for the diagnostics overlay (SystemInfo): read
// once, when the shell opens its renderer.
struct SDL_Window;
struct SDL_Renderer;

void DescribeDevice(SDL_Window* window, SDL_Renderer* renderer);
