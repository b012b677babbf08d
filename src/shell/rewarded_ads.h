#pragma once
// A button that plays a rewarded video of one placement and grants its reward when the video is over
// (watched to the end or skipped): "Continue" and "ClaimX2" in the battle, "Gems" in the menu.
#include <string>

#include "platform/object.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace game {

class RewardedAdsButton : public eng::Behaviour, public eng::IAdListener {
    ENG_BEHAVIOUR(RewardedAdsButton)
public:
    RewardedAdsButton();
    ~RewardedAdsButton() override;

    std::string gameId;                         // the rewarded-video identifier unless the scene sets one
    eng::Ref<eng::Button> myButton;            // the button on this object, taken at start
    std::string myPlacementId = "rewardedVideo";
    eng::Ref<eng::Behaviour> battleController;  // receives RewardAdsContinue / RewardAdsClaimX2
    eng::Ref<eng::Behaviour> menuController;    // receives GemsAds

    void Start() override;
    void ShowRewardedVideo();
    void OnAdReady(const std::string& placement) override;
    void OnAdFinished(const std::string& placement, eng::AdResult result) override;

    // Between a press and the finish report of this button's placement.
    bool pending() const { return listening_; }

private:
    eng::AdService* ads_ = nullptr;
    bool listening_ = false;
};

}  // namespace game
