/*
 * Builds the interface pieces that the scene builders place one after another: pictures, texts,
 * buttons, full-screen covers and the focus ring. Each builder creates an object, positions it in
 * screen pixels, attaches its components and returns it for further wiring. Creation order
 * matters, since later elements lie over earlier ones: scenes make the backdrop after the buttons
 * it must block and the covers last. Two helpers work on finished elements, measuring one or
 * recolouring a panel's texts.
 */
#include "SchermateComuni.h"

#include "screens/Tastiera.h"
#include "screens/TransizioneAppari.h"
#include "screens/TransizioneScompari.h"
#include "screens/scurisci.h"
#include "table/NomiFigure.h"

namespace mz::schermate {

namespace {
GameObject* pieno(Engine& e, const std::string& name, const std::string& picture, const Misure& m,
                  Vec4 color, bool catches) {
    GameObject* o = e.create(name);
    o->setPosition({m.w / 2, m.h / 2, 0});
    auto* img = o->add<UiImage>(Picture{picture}, Vec2{m.w, m.h});
    img->color = color;
    img->catchesPointer = catches;
    return o;
}
}  // namespace

GameObject* sfondo(Engine& e, const Misure& m, GameObject* parent) {
    GameObject* o = immagine(e, "Sfondo", figure::sfondo, {m.w / 2, m.h / 2}, {m.w, m.h}, parent);
    return o;
}

GameObject* testo(Engine& e, const std::string& name, const std::string& text, float px, Vec2 at,
                  Vec2 box, GameObject* parent) {
    // `at` stays a screen position even under a parent, because setPosition is not relative to it;
    // callers add the panel's centre themselves.
    GameObject* o = e.create(name, parent);
    o->setPosition({at.x, at.y, 0});
    o->add<UiText>(text, px, box);
    return o;
}

GameObject* bottone(Engine& e, const std::string& name, const std::string& caption, Vec2 at,
                    Vec2 size, float px, std::function<void()> onClick, GameObject* parent) {
    GameObject* o = e.create(name, parent);
    o->setPosition({at.x, at.y, 0});
    o->add<UiImage>(Picture{figure::bottone}, size);
    // The press area can exceed the plate: at u = 1 a 216 x 62 button is drawn at that size but
    // pressed over 216 x 66.
    o->add<UiButton>(std::move(onClick), Misure(e).dito(size));
    // The caption must stay the first child, since scenaAltreOpzioni finds it with child(0) to
    // register it for translation.
    testo(e, "Didascalia", caption, px, at, {size.x * 0.9f, size.y * 0.9f}, o)
        ->get<UiText>()
        ->bold = true;
    return o;
}

GameObject* immagine(Engine& e, const std::string& name, const std::string& picture, Vec2 at,
                     Vec2 size, GameObject* parent) {
    GameObject* o = e.create(name, parent);
    o->setPosition({at.x, at.y, 0});
    // A caller that turns the picture into a button has to set this back to true, as scenaOpzioni
    // does.
    o->add<UiImage>(Picture{picture}, size)->catchesPointer = false;
    return o;
}

GameObject* coperturaAppari(Engine& e, const Misure& m) {
    GameObject* o = pieno(e, "TransizioneAppari", figure::copertura, m, {0, 0, 0, 0}, true);
    o->add<TransizioneAppari>();
    o->setActive(false);
    return o;
}

GameObject* coperturaScompari(Engine& e, const Misure& m) {
    GameObject* o = pieno(e, "TransizioneScompari", figure::copertura, m, {0, 0, 0, 1}, false);
    o->add<TransizioneScompari>();
    return o;
}

GameObject* fondoScuro(Engine& e, const Misure& m) {
    // It swallows presses while shown, so only the panel over it can be used.
    GameObject* o = pieno(e, "Scurisci", figure::scurisci, m, {0, 0, 0, 0}, true);
    o->add<scurisci>();
    o->setActive(false);
    return o;
}

GameObject* anelloFuoco(Engine& e, std::vector<GameObject*> indietro, bool daSolo) {
    GameObject* o = e.create("Tastiera");
    auto* anello = o->add<UiImage>(Picture{figure::fuoco}, Vec2{0, 0});
    // It only shows where the focus is: presses go to the button under it.
    anello->catchesPointer = false;
    anello->enabled = false;
    auto* tastiera = o->add<Tastiera>();
    tastiera->indietro = std::move(indietro);
    tastiera->daSolo = daSolo;
    return o;
}

// Returns false and leaves `out` untouched when the object has no image, button or text.
bool rettangolo(const GameObject& o, Rettangolo& out) {
    // What it draws: a button's plate rather than the larger place a finger may press.
    Vec2 size;
    if (auto* i = o.get<UiImage>())
        size = i->size;
    else if (auto* b = o.get<UiButton>())
        size = b->size;
    else if (auto* t = o.get<UiText>())
        size = t->size;
    else
        return false;
    const Vec3 p = o.position();
    const Vec3 s = o.lossyScale();
    // abs keeps the size positive under a mirrored scale: 324 wide at scale -0.5 gives 162.
    out = {{p.x, p.y}, {std::abs(size.x * s.x), std::abs(size.y * s.y)}};
    return true;
}

// Colours only descendants that exist at the time of the call, so call it once the panel is
// filled; a text on `pannello` itself is left alone.
void inchiostra(GameObject& pannello) {
    constexpr Vec4 kInchiostro{0.24f, 0.14f, 0.07f, 1};
    for (int i = 0; i < pannello.childCount(); ++i) {
        GameObject& c = *pannello.child(i);
        // Skips the button's whole subtree, which is what spares its caption.
        if (c.get<UiButton>()) continue;
        if (auto* t = c.get<UiText>()) t->color = kInchiostro;
        inchiostra(c);
    }
}

}  // namespace mz::schermate
