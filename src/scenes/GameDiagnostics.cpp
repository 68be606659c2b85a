#include "scenes/GameDiagnostics.h"

#include "diagnostics/DebugController.h"
#include "diagnostics/DebugException.h"
#include "diagnostics/DebugFPS.h"
#include "diagnostics/DebugFile.h"
#include "diagnostics/DebugScreen.h"
#include "input/InputController.h"
#include "input/TessikJoystick.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "ui/UIController.h"

#include <algorithm>

void BuildGameDiagnostics(SceneObject* debug, bool overlay, bool shown) {
    debug->AddComponent<DebugFile>(15);
    if (overlay) {
        // Its own canvas, drawn over every screen and dialog of the game.
        RectTransform* canvasRect = RectTransform::CreateStretched("Debug Canvas", debug);
        SceneObject* canvas = &canvasRect->GetSceneObject();
        canvas->AddComponent<Canvas>()->Configure(RenderMode::ScreenSpaceOverlay, 500);
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->ReferenceResolution = {480.0f, 320.0f};
        scaler->MatchWidthOrHeight = 0.5f;
        // Its panels keep to the part of the screen the game's layout uses (clear of the
        // notch, the home indicator and the banner), and while the game screen is up they
        // also stay above the joystick, under the player's thumb.
        RectTransform* area = RectTransform::CreateStretched("Safe Area", canvas);
        area->GetSceneObject().AddComponent<SafeAreaRect>()->Insets = [] {
            SafeAreaInsets in = UIController::ContentInsets();
            UIController* ui = UIController::Instance.Get();
            InputController* input = InputController::Instance.Get();
            TessikJoystick* stick = input ? input->Joystick(0) : nullptr;
            // (Upright only: lying down, the stick at the left is well clear of the panels at
            // the right, and the panels need the height.)
            if (ui && stick && stick->Configuration() && Input::ScreenHeight() > Input::ScreenWidth() &&
                (ui->ActiveUI() == UIController::UIType::Game ||
                 ui->ActiveUI() == UIController::UIType::Tutorial)) {
                const float top =
                    stick->Center().y + stick->BaseSize().y * TessikJoystick::CanvasScaleFactor() * 0.5f;
                in.Bottom = std::max(in.Bottom, top);
            }
            return in;
        };
        RectTransform* root = RectTransform::CreateStretched("Debug Root", &area->GetSceneObject());

        DebugController::Settings controller;
        controller.Root = Ref<RectTransform>(root);
        controller.Shown = shown;
        // Dark enough that its coloured figures read over a bright meadow or a banner.
        controller.BackgroundAlpha = 0.8f;
        controller.MinimumPanelHeight = 28.0f;
        debug->AddComponent<DebugController>(controller);

        // Lower right: clear of the HUD's top bar and of the joystick at the lower left.
        DebugFPS::Settings fps;
        fps.Anchor = DebugController::AnchorType::BottomRight;
        fps.PrimaryFontSize = 9.0f;
        fps.SecondaryFontSize = 7.5f;
        fps.Platform = true;
        fps.CpuModel = true;
        fps.GpuModel = true;
        fps.RamSize = true;
        fps.ScreenData = true;
        debug->AddComponent<DebugFPS>(fps);

        DebugScreen::Settings screen;
        screen.Anchor = DebugController::AnchorType::BottomRight;
        screen.FontSize = 8.0f;
        debug->AddComponent<DebugScreen>(screen);
    }
    debug->AddComponent<DebugException>();
}
