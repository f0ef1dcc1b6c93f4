#include "Contenuto.h"

#include "screens/AvvisoSalvataggio.h"

namespace mz {

void impostaVista(Engine& engine) {
    engine.setSortingLayers({"Ombra", "Default", "Effetto"});
    // The table plane z = 0 lies 10 units in front of the camera, where the pointer is mapped.
    Camera& cam = engine.camera();
    cam.position = {0, 0, -10};
    cam.perspective = true;
    cam.focus = 10;
    cam.halfHeight = 5.2f;
    // The four piles and their cards span x in [-2.6, 2.6]; keep a margin on a narrow screen.
    cam.minHalfWidth = 2.9f;
}

void registraContenuto(Engine& engine) {
    impostaVista(engine);
    registraArte(engine.pictures());
    registraSuoni(engine.audioLibrary());
    registraProva(engine);
    registraTavolo(engine);
    registraSchermate(engine);
    aggiungiAvvisoSalvataggio(engine);
}

void aggiungiAvvisoSalvataggio(Engine& engine) {
    GameObject* avviso = engine.create("AvvisoSalvataggio");
    avviso->add<AvvisoSalvataggio>();
    engine.keepAcrossLoads(avviso);
}

}  // namespace mz
