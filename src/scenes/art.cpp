/*
 * Runs the registration function of each art group in turn through one shared Registrar, whose
 * paint flag is set from the caller before the first group.
 */
#include "scenes/art.h"

#include "scenes/art_coop.h"
#include "scenes/art_menu.h"
#include "scenes/art_raster.h"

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
    art::RegisterCoopArt(r);
}

}  // namespace game
