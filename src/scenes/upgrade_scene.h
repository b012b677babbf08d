#pragma once
// The upgrade screen "Upgrade": the classic tanks' row to unlock and activate, and the shared health and
// damage raised with coins. Reached from the menu's header; its back button returns to "Menu".
namespace game {
void RegisterUpgradeScene();
}
