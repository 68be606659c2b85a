#pragma once
// The maker's logo on the loader screen: the colour (and so the alpha) the renderer draws
// it with. The loader fades it in.
#include "platform/Color.h"
#include "platform/Component.h"

class LoaderLogo : public Component {
public:
    Color color = Color::White();

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }
};
