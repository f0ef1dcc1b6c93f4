#pragma once
// Building blocks of the screens around the table. Every position is in screen pixels (origin
// bottom left), computed from the engine's screen size when the scene is built.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "settings/Testi.h"

namespace mz::schermate {

// The screen's size, read from the engine when a scene is built, with a few proportions. The
// screens are drawn for a 540 x 960 phone and scaled uniformly by `u` to fit any other screen,
// tall or wide: sizes and horizontal places are reference pixels times `u` (horizontal places
// from the middle of the screen), vertical places are fractions of the height, so a tall
// screen spreads its rows apart while a wide one keeps the reference phone's look.
struct Misure {
    float w, h, u;
    explicit Misure(const Engine& e)
        : w(static_cast<float>(e.screenWidth())),
          h(static_cast<float>(e.screenHeight())),
          u(std::min(w / 540, h / 960)) {}
    float x(float f) const { return w * f; }
    float y(float f) const { return h * f; }
    // A length given in reference pixels.
    float px(float riferimento) const { return riferimento * u; }
    Vec2 px(float rw, float rh) const { return {rw * u, rh * u}; }
    // A place across the screen given as its reference x (0 to 540).
    float cx(float riferimento) const { return w / 2 + (riferimento - 270) * u; }
    float carattere() const { return px(29); }  // captions
    float piccolo() const { return px(21); }    // body text
    Vec2 bottone() const { return px(324, 72); }
    // Where a finger can press a control drawn at `size`: at least 66 reference pixels each way,
    // which is 44 CSS pixels on the narrowest phone (360 CSS pixels show the 540 across). It
    // draws nothing, so it may reach past the drawing.
    Vec2 dito(Vec2 size) const { return {std::max(size.x, px(66)), std::max(size.y, px(66))}; }
};

// A full-screen background that lets presses through.
GameObject* sfondo(Engine& e, const Misure& m, GameObject* parent = nullptr);
// A text box centred at `at`.
GameObject* testo(Engine& e, const std::string& name, const std::string& text, float px, Vec2 at,
                  Vec2 box, GameObject* parent = nullptr);
// A button on an object named after its handler, with the "bottone" plate and a caption child.
GameObject* bottone(Engine& e, const std::string& name, const std::string& caption, Vec2 at,
                    Vec2 size, float px, std::function<void()> onClick,
                    GameObject* parent = nullptr);
// A picture that only decorates (it lets presses through to what lies under it).
GameObject* immagine(Engine& e, const std::string& name, const std::string& picture, Vec2 at,
                     Vec2 size, GameObject* parent = nullptr);
// The fade-in cover a leaving button turns on: inactive, transparent, and it swallows presses
// so that nothing else is pressed during the wait.
GameObject* coperturaAppari(Engine& e, const Misure& m);
// An opaque cover that uncovers the new scene and removes itself; presses go through it.
GameObject* coperturaScompari(Engine& e, const Misure& m);
// The darkening backdrop behind panels: inactive and transparent until a panel shows it.
GameObject* fondoScuro(Engine& e, const Misure& m);
// The keyboard's focus ring and keys, over every button and panel and under the covers; Back
// clicks the first of `indietro` that a click could reach. `daSolo`: whether the focus lands on
// a button by itself (Tastiera::daSolo).
GameObject* anelloFuoco(Engine& e, std::vector<GameObject*> indietro, bool daSolo = true);

// Where an element (button, text or image) lies on screen: centre and size, scale included.
struct Rettangolo {
    Vec2 centro, misura;
};
bool rettangolo(const GameObject& o, Rettangolo& out);

void scenaSplash(Engine& e);
void scenaGDPR(Engine& e);
void scenaMenu(Engine& e);
void scenaDifficoltà(Engine& e);
void scenaOpzioni(Engine& e);
void scenaRegole(Engine& e);
void scenaAltreOpzioni(Engine& e);

// Dark ink for the texts of a cream panel (captions of its buttons keep their own colour).
void inchiostra(GameObject& pannello);

}  // namespace mz::schermate
