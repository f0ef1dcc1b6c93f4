#include "ArteComune.h"
#include "Contenuto.h"

namespace mz {

// Every picture of the game is painted by our own code: the cards of the three deck styles and
// the table and screen art.
void registraArte(PictureLibrary& pictures) {
    arte::registraCarte(pictures);
    arte::registraInterfaccia(pictures);
}

}  // namespace mz
