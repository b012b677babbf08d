/*
 * Passes one registrar through the art groups in turn, its paint flag set before the first of them
 * can add a sprite.
 */
#include "assets/art.h"

#include "assets/art_classic.h"
#include "assets/art_coop.h"
#include "assets/art_menu.h"
#include "assets/art_raster.h"

namespace game {

void RegisterArt(bool paint) {
    art::Registrar r;
    r.paint = paint;
    art::RegisterTankArt(r);
    art::RegisterWorldArt(r);
    art::RegisterItemArt(r);
    art::RegisterUiArt(r);
    art::RegisterSkillArt(r);
    art::RegisterMenuArt(r);
    art::RegisterClassicArt(r);
    art::RegisterCoopArt(r);
}

}  // namespace game
