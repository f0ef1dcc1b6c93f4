#include "Contenuto.h"

#include "screens/AvvisoAudio.h"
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
    AudioLibrary suoni;
    registraSuoni(suoni);
    registraContenuto(engine, suoni);
}

void registraContenuto(Engine& engine, const AudioLibrary& suoni) {
    impostaVista(engine);
    registraArte(engine.pictures());
    engine.audioLibrary() = suoni;
    registraProva(engine);
    registraTavolo(engine);
    registraSchermate(engine);
    aggiungiAvvisoSalvataggio(engine);
    aggiungiAvvisoAudio(engine);
}

void aggiungiAvvisoSalvataggio(Engine& engine) {
    GameObject* avviso = engine.create("AvvisoSalvataggio");
    avviso->add<AvvisoSalvataggio>();
    engine.keepAcrossLoads(avviso);
}

void aggiungiAvvisoAudio(Engine& engine) {
    GameObject* avviso = engine.create("AvvisoAudio");
    avviso->add<AvvisoAudio>();
    engine.keepAcrossLoads(avviso);
}

}  // namespace mz
