#pragma once
// Looks at what the screen canvases draw right now, as a player would meet it, and lists
// what cannot be read or touched: text against what is drawn behind it (WCAG AA, taken from
// a frame rendered without the texts), text that spills out of its box or its backing, or
// whose capitals stand under 8 pixels; controls that are smaller than 44 x 44 points, that
// overlap one another, a card's outline or the banner; anything drawn outside the safe
// area. Every failure names the screen state, the shape and the element.
#include "platform/device/Input.h"

#include <SDL.h>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

class Renderer;

#include "scenes/AuditShapes.h"

class ScreenAudit {
public:
    ScreenAudit(SDL_Renderer* sdl, Renderer& renderer, AuditShape shape);

    // Lays out and renders the current frame and checks it; failures are kept.
    void Check(const std::string& state);

    const std::vector<std::string>& Failures() const { return _failures; }
    // How many failures each kind of check found.
    const std::map<std::string, int>& Counts() const { return _counts; }
    // The states checked, in order.
    const std::vector<std::string>& States() const { return _states; }

    struct Box {
        glm::vec2 Min{0.0f}, Max{0.0f}; // screen pixels, bottom-left origin
        float Width() const { return Max.x - Min.x; }
        float Height() const { return Max.y - Min.y; }
        bool Empty() const { return Max.x <= Min.x || Max.y <= Min.y; }
    };

private:
    void Fail(const std::string& kind, const std::string& state, const std::string& element,
              const std::string& what);
    // The backdrop pixel (RGB 0..1) at a screen point, bottom-left origin.
    glm::vec3 Backdrop(int x, int y) const;

    SDL_Renderer* _sdl;
    Renderer& _renderer;
    AuditShape _shape;
    std::vector<std::uint8_t> _pixels; // RGBA, top row first
    std::vector<std::string> _failures;
    std::map<std::string, int> _counts;
    std::vector<std::string> _states;
};
