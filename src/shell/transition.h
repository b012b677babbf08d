#pragma once
// Scene transitions: a full-screen black image fades in, then the next scene loads.
#include <string>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace eng {
class Engine;
}

namespace game {

inline constexpr double kFadeWait = 0.01;  // seconds between alpha steps

// Raises the image's alpha by `step` every kFadeWait seconds from 0, then asks `engine` to load `scene`
// (at the end of that frame). The alpha is summed in float, so step 0.04 takes 25 steps and 0.03 takes
// 34. `catchInput` makes the image catch pointers from the first step on, so nothing under it reacts.
// Start it on the owner: owner.StartRoutine(FadeToScene(&engine(), image, 0.04f, true, "Battle")).
eng::Routine FadeToScene(eng::Engine* engine, eng::Ref<eng::Image> image, float step, bool catchInput,
                         std::string scene);

// Offers the fade to the buttons of a scene, which pass the scene name.
class FinishController : public eng::Behaviour {
    ENG_BEHAVIOUR(FinishController)
public:
    static constexpr float kStep = 0.03f;

    eng::Ref<eng::Image> blackBg;

    void Start() override;  // initialises the ad service if nothing did yet
    void SceneTransition(const std::string& scene);
    void SceneTransitionWithADS(const std::string& scene);  // the same fade: no ad is shown
};

}  // namespace game
