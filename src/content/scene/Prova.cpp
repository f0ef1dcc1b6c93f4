/*
 * Builds a small trial scene whose pictures are drawn in code and whose sound is computed.
 * registraProva hands the engine the pictures, the clip and the builder costruisciProva, which
 * creates the mat, star, card, caption and button. The objects refer to pictures and sound by
 * name, so the strings used in the builder must match those registered. The button's press goes to
 * a component that holds a pointer to the caption's text.
 */
#include <cmath>

#include "ProvaComportamenti.h"
#include "content/Contenuto.h"
#include "table/Disposizione.h"
#include "table/NomiScene.h"

namespace mz {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Adds only the outline; the caller paints it. Cairo joins the four quarter arcs with straight
// lines, which form the sides. r must not exceed half the shorter side, or the corners would
// overlap.
void rettangoloArrotondato(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Plain placeholder art, distinct at a glance.
void registraFigure(PictureLibrary& figure) {
    figure.add("prova_tappeto", [](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 0.09, 0.36, 0.2);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    });
    figure.add("prova_carta", [](cairo_t* cr, double w, double h) {
        const double r = std::min(w, h) * 0.08;
        rettangoloArrotondato(cr, 1, 1, w - 2, h - 2, r);
        cairo_set_source_rgb(cr, 0.98, 0.96, 0.9);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.7, 0.1, 0.1);
        // The border scales with the width but never goes below 1: at w = 200 it is 6, at w = 20
        // it stays at 1.
        cairo_set_line_width(cr, std::max(1.0, w * 0.03));
        cairo_stroke(cr);
        // The disc takes the border's red, which is still the current source.
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.2, 0, 2 * kPi);
        cairo_fill(cr);
    });
    figure.add("prova_ombra", [](cairo_t* cr, double w, double h) {
        rettangoloArrotondato(cr, 0, 0, w, h, std::min(w, h) * 0.08);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        cairo_fill(cr);
    });
    figure.add("prova_stella", [](cairo_t* cr, double w, double h) {
        const double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2, r = R * 0.45;
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, starting at the top: even ones on the outer radius,
            // odd ones on the inner, so R = 50 alternates with 22.5. With no current point, the
            // first line_to acts as a move_to.
            const double a = -kPi / 2 + i * kPi / 5, d = i % 2 == 0 ? R : r;
            cairo_line_to(cr, cx + d * std::cos(a), cy + d * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 0.85, 0.2);
        cairo_fill(cr);
    });
    figure.add("prova_bottone", [](cairo_t* cr, double w, double h) {
        rettangoloArrotondato(cr, 0, 0, w, h, std::min(w, h) * 0.3);
        cairo_set_source_rgb(cr, 0.15, 0.3, 0.65);
        cairo_fill(cr);
    });
}

// A short bell-like blip, so the press is heard.
AudioClip tocco() {
    AudioClip clip;
    clip.name = "prova_tocco";
    const int n = AudioClip::kRate / 8;
    clip.samples.reserve(static_cast<size_t>(n) * AudioClip::kChannels);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / AudioClip::kRate;
        // An 880 Hz tone that fades to about 2% of its starting level after the eighth of a
        // second, so the cut at the end is hardly heard. The 0.4 factor keeps samples within about
        // 13107, well inside 16 bits.
        const double v = std::sin(2 * kPi * 880 * t) * std::exp(-t * 30) * 0.4;
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        // The same value twice makes one interleaved stereo frame.
        clip.samples.push_back(s);
        clip.samples.push_back(s);
    }
    return clip;
}

GameObject* sprite(Engine& e, const std::string& name, const std::string& picture, Vec2 size,
                   Vec3 at, const std::string& layer, int order, GameObject* parent = nullptr) {
    GameObject* o = e.create(name, parent);
    // With a parent, `at` is an offset from it; without one it is a position in the scene.
    if (parent)
        o->setLocalPosition(at);
    else
        o->setPosition(at);
    Sprite* s = o->add<Sprite>(Picture{picture}, size);
    s->layer = layer;
    s->order = order;
    return o;
}

void costruisciProva(Engine& e) {
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());

    sprite(e, "Tappeto", "prova_tappeto", {6.2f, 10.6f}, {0, 0, 0}, "Ombra", -10);

    GameObject* stella =
        sprite(e, "Stella", "prova_stella", {0.8f, 0.8f}, {-2, -2.6f, 0}, "Default", 0);
    stella->setEulerAngles({0, 0, 15});

    const Vec2 carta = disposizione::kCarta;
    GameObject* card = sprite(e, "Carta", "prova_carta", carta, {0, 1, 0}, "Default", 1);
    card->setLocalScale(disposizione::kScalaCarta);
    card->add<BoxCollider>(carta);
    card->add<AudioSource>("prova_tocco");
    card->add<Trascinabile>();
    // As a child of the card the shadow moves with it, and the offset is in the card's own scaled
    // units. It shares the layer of the mat but has a higher order, 0 against -10.
    sprite(e, "OmbraCarta", "prova_ombra", carta, {0.12f, -0.12f, 0}, "Ombra", 0, card);

    GameObject* didascalia = e.create("Didascalia");
    didascalia->setPosition({w / 2, h - 90, 0});
    UiText* testo = didascalia->add<UiText>("Trascina la carta", 36.0f, Vec2{w - 40, 80});

    GameObject* pulsante = e.create("Pulsante");
    pulsante->setPosition({w / 2, 110, 0});
    // One size for the image, the button and the label, so that they coincide.
    const Vec2 misura{260, 90};
    pulsante->add<UiImage>(Picture{"prova_bottone"}, misura);
    auto* cambia = pulsante->add<CambiaScritta>();
    // A plain pointer to text on another object: the caption must last as long as the button can
    // be pressed.
    cambia->scritta = testo;
    // Button and handler live on the same object, so they end together.
    pulsante->add<UiButton>([cambia] { cambia->Premi(); }, misura);
    GameObject* etichetta = e.create("Etichetta", pulsante);
    etichetta->add<UiText>("Cambia", 30.0f, misura);
}

}  // namespace

void registraProva(Engine& engine) {
    // Pictures and sound go in before the scene, so the names are known by the time the builder
    // runs.
    registraFigure(engine.pictures());
    engine.audioLibrary().add(tocco());
    engine.registerScene(scene::Prova, costruisciProva);
}

}  // namespace mz
