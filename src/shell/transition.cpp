/*
 * Runs the black fade that ends a scene, then asks the engine for the next one. Both scene methods
 * of FinishController lead to the same FadeToScene routine, and Start only prepares the ad
 * service.
 */
#include "shell/transition.h"

#include "platform/engine.h"
#include "shell/ad_settings.h"

namespace game {

eng::Routine FadeToScene(eng::Engine* engine, eng::Ref<eng::Image> image, float step, bool catchInput,
                         std::string scene) {
    if (catchInput && image) image->raycastTarget = true;
    float alpha = 0;
    // The wait comes first, so even a step of 1 waits once before the load. The step must be above
    // 0, or alpha never reaches 1.
    do {
        co_await eng::Wait(kFadeWait);
        alpha += step;
        // If the image is gone the count still runs on, and the scene loads at the usual time.
        if (image) image->color = eng::Color::Black(alpha);
    } while (alpha < 1);
    engine->LoadScene(scene);
}

const eng::MethodTable& FinishController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("SceneTransition", &FinishController::SceneTransition);
        m.Add("SceneTransitionWithADS", &FinishController::SceneTransitionWithADS);
        return m;
    }();
    return t;
}

void FinishController::Start() {
    auto& ads = engine().ads;
    if (!ads.IsInitialized()) ads.Initialize(TransitionGameId(), false);
}

// A second press starts a second fade beside the first; whichever is opaque first loads its scene.
void FinishController::SceneTransition(const std::string& scene) {
    StartRoutine(FadeToScene(&engine(), blackBg, kStep, false, scene));
}

void FinishController::SceneTransitionWithADS(const std::string& scene) { SceneTransition(scene); }

}  // namespace game
