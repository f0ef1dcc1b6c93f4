#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace mz {

// The table manager: the state the whole table shares (above all the input gate `comandi`),
// the start of a game, the end check, the equal-run counts with the removal of fours, the
// per-frame gather before a redeal, and the two ways off the table.
class GestoreGioco final : public BehaviourOf<GestoreGioco> {
  public:
    static constexpr const char* kTypeName = "GestoreGioco";
    static const SequenceTable<GestoreGioco>& sequences();

    Sprite* uguali1 = nullptr;
    Sprite* uguali2 = nullptr;
    Sprite* uguali3 = nullptr;
    Sprite* uguali4 = nullptr;
    std::vector<Picture> immagini;  // indicator pictures by count 0 to 4; item 3 is named "3"
    UiText* orario = nullptr;
    std::array<GameObject*, 4> mazzetti{};
    std::array<GameObject*, 4> stelle{};
    GameObject* mazzo = nullptr;
    GameObject* cestino = nullptr;
    GameObject* palla = nullptr;
    GameObject* TransizioneAppari = nullptr;
    GameObject* perso = nullptr;
    GameObject* riavvolgi = nullptr;
    GameObject* riprova = nullptr;
    GameObject* vittoria = nullptr;
    AudioSource* distruggi = nullptr;
    AudioSource* quattro = nullptr;
    AudioSource* mazzetto = nullptr;
    AudioSource* musicavittoria = nullptr;
    AudioSource* musicaperso = nullptr;
    // Shown over the cover while a retry waits for a winnable deal (that option on).
    GameObject* attesa = nullptr;
    bool animazione = false;  // the gather runs
    bool comandi = true;      // the player may press and drag cards and press the deck

    void onCreate() override;
    void onUpdate() override;
    bool still() const override { return !animazione; }
    void describe(FieldWriter& w) const override;

    // The end check: play goes on, or the game is lost, or won.
    void verificafine();
    void Menu();
    void Riprova();

    Sequence ora();
    Sequence aggiornauguali();
    Sequence aggiornaugualiPila(int p);
    // The name of the count of pile p (0 to 3): "aggiornauguali1" .. "aggiornauguali4".
    static std::string aggiornaugualiDi(int pila);
    Sequence AspettaMenu();
    Sequence AspettaRiprova();

    // How many equal-run runs are under way (a removal of four keeps its run under way).
    std::int32_t conteggiInCorso() const { return conteggiincorso; }
    // A count is under way or a dealt card has not settled yet: the table is not ready to judge
    // or to gather.
    bool tavoloOccupato() const { return conteggiincorso > 0 || cartaInArrivo(); }
    // Nothing is under way: no gather, count or dealt card on its way, and no deal with cards
    // still to give (the deal that spent the deck only waits before it ends).
    bool fermo() const;
    // Still, input open and no deal running: what a player may act on, and what the aids read.
    bool quieto() const;
    // The redeals the game allows: the difficulty carrier's, or on a table opened without one the
    // redeal control's own default.
    std::int32_t giriDifficolta() const;
    // Whether the game has been won or lost.
    bool decisa() const { return partitadecisa; }

    // An action that changes the table is about to be carried out: a drop that landed, a deal the
    // player asked for, a redeal. The undo control, where the option has made one, keeps the
    // table as it was.
    void azioneInArrivo();
    // How many times the table has been changed by an action or taken back by an undo: what a
    // hint was given for is out of date once this moves on.
    std::uint32_t versione() const { return versioneTavolo; }
    void tavoloCambiato() { ++versioneTavolo; }
    // A defeat taken back by an undo: the game is in play again, as before the defeat showed.
    void riapri();

    // "hh:mm" with both parts zero-padded to two digits.
    static std::string testoOrario(int ora, int minuto);

  private:
    bool pos1m4 = false, pos2m4 = false, pos1m3 = false, pos2m3 = false;
    bool pos1m2 = false, pos2m2 = false, pos1m1 = false, pos2m1 = false;

    // Runs of the equal-run counts under way: only the last one to end gives input back.
    std::int32_t conteggiincorso = 0;
    // An end check was asked while a run was under way; it runs when the last one ends.
    bool verificasospesa = false;
    // The game was won or lost: it is not decided again.
    bool partitadecisa = false;
    std::uint32_t versioneTavolo = 0;

    // Whether a dealt card is still on its way: hidden, turning or settling onto its pile.
    bool cartaInArrivo() const;
    Sequence contauguali(int pila);  // pila -1: all four piles, right to left
    void fineconteggio(bool dellaMossa);
    Sprite* indicatore(int p) const;
    void passoraccolta();
    void consegna();
};

}  // namespace mz
