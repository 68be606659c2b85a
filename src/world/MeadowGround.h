#pragma once
// The meadow's ground: a soft radial gradient from light green in the middle to a deeper
// green at the edges, with a few pale patches of grass on it, drawn by the world camera
// below everything else.
//
// It is drawn as geometry with a colour at every corner and no picture: the ground fills
// the whole screen every frame, and a software rasteriser (a phone's browser without a
// GPU, a desktop without a driver) pays for every filtered texel it would sample, about
// as much as for all the rest of the frame together. Flat shading writes each pixel once
// without reading anything. Only the cells and patches in view are emitted.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

#include <glm/vec2.hpp>
#include <vector>

class MeadowGround : public DrawnComponent {
public:
    // A pale patch: an ellipse with its centre and radii in parts of the ground's side
    // (the top left at 0,0, as the art is laid out).
    struct Patch {
        glm::vec2 Centre;
        glm::vec2 Radii;
    };
    struct Look {
        Color Middle;     // the gradient's colour at its centre
        Color Edge;       // and from its radius on
        glm::vec2 Centre; // in parts of the side, top left 0,0
        float Radius;     // in parts of the side
        Color PatchColor; // laid over the gradient at PatchOpacity
        float PatchOpacity;
        std::vector<Patch> Patches;
    };
    static Look MeadowLook();

    // side: the ground's width and height in world units, centred on its object.
    explicit MeadowGround(float side, Look look = MeadowLook(), int sortingOrder = -100);

    // The ground's colour at a point of it (parts of the side, top left 0,0).
    Color ColorAt(glm::vec2 part) const;

    int DrawOrder() const override { return _sortingOrder; }
    void Draw(Camera& camera, DrawList& list) override;

    // Cells of the gradient's grid along each side.
    static constexpr int Cells = 32;
    // Points around each patch's rim.
    static constexpr int RimPoints = 48;

private:
    Color GradientAt(glm::vec2 part) const;
    float _side;
    Look _look;
    int _sortingOrder;
    // Kept between frames: drawing the ground allocates nothing once warm.
    std::vector<DrawVertex> _vertices;
    std::vector<int> _indices;
};
