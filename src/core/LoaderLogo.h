#pragma once
// The maker's logo on the loader screen, drawn centred on a warm backdrop with the colour
// (and so the alpha) the loader fades.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

class LoaderLogo : public Component {
public:
    Color color = Color::White();

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }

    void OnEnable() override;
    void OnDisable() override;

private:
    int _pass = 0;
};
