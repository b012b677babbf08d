#include "shell/rewarded_ads.h"

#include "platform/engine.h"
#include "shell/ad_settings.h"

namespace game {

const eng::MethodTable& RewardedAdsButton::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("ShowRewardedVideo", &RewardedAdsButton::ShowRewardedVideo);
        return m;
    }();
    return t;
}

RewardedAdsButton::RewardedAdsButton() : gameId(RewardedGameId()) {}

// A scene left while its video plays must not leave the service calling a destroyed button.
RewardedAdsButton::~RewardedAdsButton() {
    if (listening_ && ads_) ads_->RemoveListener(this);
}

void RewardedAdsButton::Start() {
    ads_ = &engine().ads;
    myButton = gameObject().GetComponent<eng::Button>();
    // The button and this component live on one object and go together.
    if (myButton) myButton->listeners.push_back([this] { ShowRewardedVideo(); });
    ads_->Initialize(gameId, false);
}

void RewardedAdsButton::ShowRewardedVideo() {
    if (!ads_) ads_ = &engine().ads;
    // A second tap while the video is on its way would ask for a second video and could pay twice.
    if (listening_) return;
    listening_ = true;
    ads_->AddListener(this);
    ads_->Show(myPlacementId);
}

void RewardedAdsButton::OnAdReady(const std::string& placement) {
    if (placement == myPlacementId && myButton) myButton->interactable = true;
}

void RewardedAdsButton::OnAdFinished(const std::string& placement, eng::AdResult result) {
    // Another button's video (or its refusal) is none of this button's business.
    if (placement != myPlacementId) return;
    if (ads_ && listening_) ads_->RemoveListener(this);
    listening_ = false;
    if (result == eng::AdResult::Failed) {
        engine().log.Line("The ad did not finish due to an error.");
        return;
    }
    if (result != eng::AdResult::Skipped && result != eng::AdResult::Finished) return;
    // The grant may load another scene, which destroys this button: it is the last thing done here.
    if (myPlacementId == "Continue") {
        if (eng::Behaviour* b = battleController.get()) b->CallByName("RewardAdsContinue");
    } else if (myPlacementId == "ClaimX2") {
        if (eng::Behaviour* b = battleController.get()) b->CallByName("RewardAdsClaimX2");
    } else if (myPlacementId == "Gems") {
        if (eng::Behaviour* b = menuController.get()) b->CallByName("GemsAds");
    }
}

}  // namespace game
