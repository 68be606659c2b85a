#include "scenes/GameDiagnostics.h"

#include "diagnostics/DebugController.h"
#include "diagnostics/DebugException.h"
#include "diagnostics/DebugFPS.h"
#include "diagnostics/DebugFile.h"
#include "diagnostics/DebugScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void BuildGameDiagnostics(SceneObject* debug, bool overlay, bool shown, bool hidePaths) {
    debug->AddComponent<DebugFile>(15)->SetHidePaths(hidePaths);
    if (overlay) {
        // Its own canvas, drawn over every screen and dialog of the game.
        RectTransform* canvasRect = RectTransform::CreateStretched("Debug Canvas", debug);
        SceneObject* canvas = &canvasRect->GetSceneObject();
        canvas->AddComponent<Canvas>()->Configure(RenderMode::ScreenSpaceOverlay, 500);
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->ReferenceResolution = {480.0f, 320.0f};
        scaler->MatchWidthOrHeight = 0.5f;
        RectTransform* root = RectTransform::CreateStretched("Debug Root", canvas);

        DebugController::Settings controller;
        controller.Root = Ref<RectTransform>(root);
        controller.Shown = shown;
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
