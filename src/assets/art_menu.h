#pragma once
// The menu's and the upgrade screen's pictures (art_menu.cpp).
namespace game::art {
struct Registrar;
void RegisterMenuArt(Registrar& r);
}  // namespace game::art
