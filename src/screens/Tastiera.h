#pragma once
#include <vector>

#include "platform/Engine.h"

namespace mz {

// A screen played from the keyboard, for players who cannot use a pointer well. Tab, Shift+Tab
// and the arrows move a focus ring between the buttons that a click could reach, Enter and Space
// click the focused one, Back clicks the screen's way back. Each key does what a click would at
// that moment: where a cover or a backdrop takes the pointer, nothing. The behaviour's object is
// the ring, an image laid around the focused button and shown only while the keys are in use.
class Tastiera final : public BehaviourOf<Tastiera> {
  public:
    static constexpr const char* kTypeName = "Tastiera";

    // The screen's ways back, the topmost first (a panel's close before the screen's own): Back
    // clicks the first a click could reach. None: Back does nothing here.
    std::vector<GameObject*> indietro;
    // How far the ring stands out around its button, as a share of the button's shorter side.
    float margine = 0.18f;
    // Whether the focus lands on a button by itself, when the keys come into use or when its
    // button goes. Where every button leaves the screen (the table, whose own keys are 1 to 4, D
    // and R), it does not: the ring then comes only at Tab or an arrow, and Enter before that
    // clicks nothing.
    bool daSolo = true;

    void onCreate() override;
    void onUpdate() override;
    bool onKey(Key key) override;
    void describe(FieldWriter& w) const override;

    // The focused button, also while the ring is hidden; nullptr when none is. Checked against
    // the screen's live buttons before each use: a button may have gone since.
    GameObject* fuoco = nullptr;

  private:
    // Buttons that lost the focus by going out of reach, the latest last: the focus goes back to
    // them when they come back (the menu's button once the panel it opened is closed).
    std::vector<GameObject*> lasciati;

    // The buttons a click could reach, in reading order: top row first, left to right.
    std::vector<GameObject*> raggiungibili() const;
    // Lets go of a focus gone out of reach and, while the keys are in use, finds another (where
    // the screen lets one land by itself, or when `chiesto`: the player moves the ring); then
    // lays the ring. Returns the reachable buttons.
    std::vector<GameObject*> aggiorna(bool chiesto = false);
    void posaAnello();
    void sposta(const std::vector<GameObject*>& bottoni, Key key);
};

}  // namespace mz
