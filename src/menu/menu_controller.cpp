// Menu start, tabs, the map marker, balances, leaving for another scene, the rate pop-up.
#include "menu/menu_controller.h"

#include <cstdlib>

#include "menu/level_controller.h"
#include "menu/meta_rules.h"
#include "platform/engine.h"
#include "platform/profile_store.h"
#include "shell/profile_keys.h"
#include "shell/sound.h"
#include "shell/transition.h"

namespace game {

namespace {
// Handed to FadeToScene by SceneTransitionPerform; the music fades take no step from here.
constexpr float kMenuFadeStep = 0.04f;
}  // namespace

// The lambda fills the table on the first call, and later calls return the same static object. The
// compiler checks the method pointers but not the strings beside them, so a renamed method keeps
// its old string until that is edited too.
const eng::MethodTable& MenuController::MethodsOf() {
    static const eng::MethodTable t = [] {
        eng::MethodTable m;
        m.Add("PressMenuBtn", &MenuController::PressMenuBtn);
        m.Add("StartLevel", &MenuController::StartLevel);
        m.Add("SceneTransitionPerform", &MenuController::SceneTransitionPerform);
        m.Add("OpenRatePopUp", &MenuController::OpenRatePopUp);
        m.Add("DeletePP", &MenuController::DeletePP);
        m.Add("SetUIStats", &MenuController::SetUIStats);
        m.Add("UpdateStats", &MenuController::UpdateStats);
        m.Add("ChangeActiveTank", &MenuController::ChangeActiveTank);
        m.Add("BuyTank", &MenuController::BuyTank);
        m.Add("UpgradeTank", &MenuController::UpgradeTank);
        m.Add("ChooseTank", &MenuController::ChooseTank);
        m.Add("ChangeUpgradeStats", &MenuController::ChangeUpgradeStats);
        m.Add("ChangeDotsSprites", &MenuController::ChangeDotsSprites);
        m.Add("CheckMissionsStatus", &MenuController::CheckMissionsStatus);
        m.Add("Get100KillReward", &MenuController::Get100KillReward);
        m.Add("Get10LvlReward", &MenuController::Get10LvlReward);
        m.Add("GemsAds", &MenuController::GemsAds);
        m.Add("ShopChangeType", &MenuController::ShopChangeType);
        m.Add("BuyCoins50ForGems25", &MenuController::BuyCoins50ForGems25);
        m.Add("BuyCoins200ForGems50", &MenuController::BuyCoins200ForGems50);
        m.Add("BuyCoins500ForGems100", &MenuController::BuyCoins500ForGems100);
        m.Add("BuyCoins1000ForGems200", &MenuController::BuyCoins1000ForGems200);
        m.Add("BuyParts50ForGems50", &MenuController::BuyParts50ForGems50);
        m.Add("BuyParts110ForGems100", &MenuController::BuyParts110ForGems100);
        m.Add("BuyParts300ForGems200", &MenuController::BuyParts300ForGems200);
        m.Add("BuyParts800ForGems400", &MenuController::BuyParts800ForGems400);
        return m;
    }();
    return t;
}

// The order matters. Defaults are written before the balances are read, choosenTank is set before
// ShowTank and ChangeUpgradeStats use it, and level is set before CheckMissionsStatus measures the
// ten-level mission against it.
void MenuController::Start() {
    auto& store = engine().profile;
    // This copy is not read again by UpdateStats, so the ten-level mission counts from the level
    // found here.
    level = ReadCount(store, keys::progressLevel);
    if (levelTxt) levelTxt->text = std::to_string(level);
    // A tank is owned when its key exists, and the value under that key is its upgrade level. This
    // entry therefore makes tank 0 owned at level 0 on a fresh profile.
    WriteDefault(store, TankKey(0), 0);
    // Replaces whatever clickSound held with the source on this object; without one the null
    // checks before each Play keep the clicks silent.
    clickSound = gameObject().GetComponent<eng::AudioSource>();
    StartRoutine(FadeIn(music, kMenuMusic, engine().log));
    if (level == 0 && tutorialHand) tutorialHand->SetActive(true);
    // The upgrade screen stores its own, shorter range here: anything past the roster shows tank 0.
    choosenTank = ReadIndex(store, keys::activeTank, kRosterTanks);
    WriteFirstRunDefaults(store, {keys::hp, keys::dmg, keys::coins, keys::parts, keys::gems});
    coins = ReadCount(store, keys::coins);
    parts = ReadCount(store, keys::parts);
    gems = ReadCount(store, keys::gems);
    SetUIStats();
    ShowTank(choosenTank, false);
    ChangeUpgradeStats();
    UpdateStats();
    CheckMissionsStatus();
}

// Shows tank view t with its stat panel and enlarged dot. `resetOthers` also hides the other stat panels and
// shrinks their dots (paging); at start the scene's own state of those stands.
void MenuController::ShowTank(int t, bool resetOthers) {
    // Without the views there is nothing to match t against, so the stat panels and dots stay
    // untouched as well.
    if (!tanksHolder) return;
    const std::string name = std::to_string(t);
    for (int i = 0; i < tanksHolder->childCount(); ++i) {
        eng::GameObject* view = tanksHolder->GetChild(i);
        // The view is found by its name, but its stat panel and dot by the view's position, so the
        // three holders must list the tanks in the same order. For t = 3 the child named "3" is
        // shown, and the panel and dot at that child's index go with it.
        eng::GameObject* stats = tanksStatsHolder ? tanksStatsHolder->GetChild(i) : nullptr;
        eng::GameObject* dot = dotsHolder ? dotsHolder->GetChild(i) : nullptr;
        bool shown = view->name == name;
        view->SetActive(shown);
        // Every view is switched on or off above; this condition spares only the panels and dots
        // of the other tanks.
        if (shown || resetOthers) {
            if (stats) stats->SetActive(shown);
            float k = shown ? 1.5f : 1.0f;
            if (dot) dot->SetLocalScale({k, k, k});
        }
    }
}

// With every level passed no node is the frontier. The marker then goes to the level that play will start,
// rather than staying wherever the scene put it; nothing is written.
void MenuController::Update() {
    // Waiting for the first Update lets a SetChoosenLevel call made before it win. The flag goes
    // up before the early return, so the scan over the scene's objects runs on one frame at most.
    // If no unlocked node has the stored level, the marker stays where it is.
    if (markerChecked_) return;
    markerChecked_ = true;
    if (markerPlaced_) return;
    const int chosen = ReadCount(engine().profile, keys::choosenLevel);
    for (auto& o : scene().objects())
        if (auto* lc = o->GetComponent<LevelController>(); lc && lc->level == chosen && !lc->locked()) {
            // SetChoosenLevel scrolls by the node's x, which is the anchored position for a UI
            // node and the local position for a plain object.
            auto* rt = o->GetComponent<eng::RectTransform>();
            SetChoosenLevel(rt ? rt->anchoredPosition().x : o->localPosition().x, o.get());
            return;
        }
}

// Button b and panel b belong together by index. With b = 2, button 2 grows to 1.2 and panel 2
// opens while the other three go back to normal size and close. A value outside 0 to 3 closes all
// four panels.
void MenuController::PressMenuBtn(int b) {
    if (clickSound) clickSound->Play();
    for (int i = 0; i < 4; ++i) {
        if (btnsHolder) {
            if (eng::GameObject* btn = btnsHolder->GetChild(i)) {
                float k = i == b ? 1.2f : 1.0f;
                btn->SetLocalScale({k, k, k});
                if (auto* im = btn->GetComponent<eng::Image>()) im->color = i == b ? activeTabColor : tabColor;
            }
        }
        if (panelsHolder)
            if (eng::GameObject* panel = panelsHolder->GetChild(i)) panel->SetActive(i == b);
    }
}

void MenuController::StartLevel() { SceneTransitionPerform("Battle"); }

// Both fades run as routines, so this returns before the scene changes. A further call during the
// fade stops the two routines and starts them afresh.
void MenuController::SceneTransitionPerform(const std::string& scene) {
    if (clickSound) clickSound->Play();
    // This has to come before the two StartRoutine calls, or it would stop them too. It also ends
    // the FadeIn from Start, which could otherwise still be working on the same music source.
    StopAllRoutines();
    // MapInputOpen reads this flag too, so dragging the map ends as soon as the fade begins.
    if (transitionImage) transitionImage->raycastTarget = true;  // nothing under the fade reacts any more
    StartRoutine(FadeOut(music, kMenuMusic, engine().log));
    StartRoutine(FadeToScene(&engine(), transitionImage, kMenuFadeStep, true, scene));
}

// Closing the pop-up stores the rated mark whatever the player answered; opening it stores
// nothing.
void MenuController::OpenRatePopUp(bool open) {
    if (clickSound) clickSound->Play();
    if (RatePopUp) RatePopUp->SetActive(open);
    if (!open) engine().profile.SetInt(keys::rated, 1);
}

// Clears the store only. The members and labels keep their old values until something reads the
// store again, and tank 0 has no key until Start writes it.
void MenuController::DeletePP() { engine().profile.DeleteAll(); }

// The flag is set even for a null node, which keeps Update from placing the marker itself. The
// marker, the map and the label are then handled separately, each skipped when its object is
// missing.
void MenuController::SetChoosenLevel(float x, eng::GameObject* node) {
    markerPlaced_ = true;
    if (choosenLevelImage && node) {
        auto* markRt = choosenLevelImage->GetComponent<eng::RectTransform>();
        auto* nodeRt = node->GetComponent<eng::RectTransform>();
        if (markRt && nodeRt) {
            // An anchored position is measured from the anchors, so they must be copied as well;
            // the same numbers under other anchors would put the marker somewhere else.
            markRt->SetAnchorMin(nodeRt->anchorMin());
            markRt->SetAnchorMax(nodeRt->anchorMax());
            markRt->SetAnchoredPosition(nodeRt->anchoredPosition());
        } else {
            choosenLevelImage->SetPosition(node->position());
        }
    }
    if (mapScroller) {
        // Moving the content by -x brings the node to the middle line: a node at x = 300 needs the
        // map at -300. Without a scroller the map jumps there at once.
        mapScroller->ScrollTo(-x);
    } else if (map) {
        // Only x changes on a UI map; a plain object also gets the fixed y of 9 and z of 0.
        if (auto* rt = map->GetComponent<eng::RectTransform>()) rt->SetAnchoredX(-x);
        else map->SetLocalPosition({-x, 9, 0});
    }
    if (playLevelTxt && node) {
        // Node names count from 0 and the label from 1, so node "4" reads "LEVEL 5". A name that
        // does not start with a number gives 0 from atoi and reads "LEVEL 1".
        std::string label = "LEVEL " + std::to_string(std::atoi(node->name.c_str()) + 1);
        // The biome name follows a middle dot, written as its UTF-8 bytes, and only when the index
        // fits biomeNames; otherwise the label ends at the number.
        if (auto* lc = node->GetComponent<LevelController>())
            if (lc->biom >= 0 && lc->biom < static_cast<int>(biomeNames.size()))
                label += "  \xC2\xB7  " + biomeNames[static_cast<size_t>(lc->biom)];
        playLevelTxt->text = label;
    }
}

// Prints the members as they are. Code that changed the store elsewhere must refresh them first,
// as UpdateStats does.
void MenuController::SetUIStats() {
    if (coinsTxt) coinsTxt->text = std::to_string(coins);
    if (partsTxt) partsTxt->text = std::to_string(parts);
    if (gemsTxt) gemsTxt->text = std::to_string(gems);
}

void MenuController::UpdateStats() {
    auto& store = engine().profile;
    coins = ReadCount(store, keys::coins);
    parts = ReadCount(store, keys::parts);
    gems = ReadCount(store, keys::gems);
    SetUIStats();
}

// A reference that is not set counts as no obstacle, so a scene without a pop-up or canvas can
// still scroll.
bool MenuController::MapInputOpen() const {
    if (transitionImage && transitionImage->raycastTarget) return false;
    if (mainCanvas && !mainCanvas->activeInHierarchy()) return false;
    if (RatePopUp && RatePopUp->activeInHierarchy()) return false;
    if (panelsHolder) {
        // Panel 0 is the map tab, by the same index that PressMenuBtn uses.
        eng::GameObject* mapPanel = panelsHolder->GetChild(0);
        if (mapPanel && !mapPanel->activeSelf()) return false;
    }
    return true;
}

const eng::MethodTable& MenuRefresh::MethodsOf() {
    static const eng::MethodTable t;
    return t;
}

void MenuRefresh::OnEnable() {
    // The first time is the scene's start, which the menu's own start covers.
    if (!seen_) {
        seen_ = true;
        return;
    }
    if (!menu) return;
    // The balances are read again and so are the claim days, but the mission check still uses the
    // level from Start.
    menu->UpdateStats();
    menu->CheckMissionsStatus();  // a shop video may have used up today's
}

}  // namespace game
