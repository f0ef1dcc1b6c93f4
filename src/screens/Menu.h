#pragma once
#include "platform/Engine.h"

namespace mz {

// The main menu, the hub of the app. Its creation sets up what later screens rely on: the frame
// rate, the click-sound object and the menu music, each made only when absent.
class Menu final : public BehaviourOf<Menu> {
  public:
    static constexpr const char* kTypeName = "Menu";
    static const SequenceTable<Menu>& sequences();

    GameObject* TransizioneAppari = nullptr;  // fade-in cover
    GameObject* scurisci = nullptr;           // backdrop behind the statistics panel
    GameObject* statistiche = nullptr;        // the statistics panel

    void onCreate() override;

    void Gioca();
    void Opzioni();
    void Regole();
    void Esci();
    void Partite();

    Sequence AspettaGioca();
    Sequence AspettaOpzioni();
    Sequence AspettaRegole();
    Sequence AspettaEsci();

  private:
    void esci(const char* sequenza);
    // Keeps the menu music and the click object alive into the next scene, then loads it.
    void portaConTeE(const char* scena);
};

}  // namespace mz
