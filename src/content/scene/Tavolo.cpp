#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "SchermateComuni.h"
#include "content/Contenuto.h"
#include "content/NomiClip.h"
#include "screens/SplashVittoria.h"
#include "screens/TransizioneAppari.h"
#include "screens/scurisci.h"
#include "table/Carta.h"
#include "table/Difficolta.h"
#include "table/Disposizione.h"
#include "table/GestoreGioco.h"
#include "table/LampeggiaScala.h"
#include "table/Mazzo.h"
#include "table/NomiFigure.h"
#include "table/NomiModelli.h"
#include "table/NomiOggetti.h"
#include "table/NomiScene.h"
#include "table/Retro.h"
#include "table/Riavvolgi.h"
#include "table/Sparisci.h"
#include "table/TastieraTavolo.h"

namespace mz {

namespace {

using disposizione::kCarta;
using disposizione::kScalaCarta;
// Where a card's shadow lies under it, in the card's own (scaled) units.
constexpr Vec3 kOmbra{0.09f, -0.09f, 0};

Sprite* aggiungiOmbra(GameObject& o, bool visibile) {
    GameObject* ombra = o.engine() ? o.engine()->create("Ombra", &o) : o.addChild("Ombra");
    ombra->setLocalPosition(kOmbra);
    auto* s = ombra->add<Sprite>(Picture{figure::ombraCarta}, kCarta);
    s->layer = "Ombra";
    s->enabled = visibile;
    return s;
}

// The backs in the styles other than the Neapolitan, in the order of the key "Mazzo".
std::vector<Picture> dorsiAlternativi() {
    return {Picture{figure::dorso(figure::kStili[1])}, Picture{figure::dorso(figure::kStili[2])}};
}

std::unique_ptr<GameObject> modelloCarta(const std::string& nome) {
    auto t = std::make_unique<GameObject>(nome);
    auto* faccia = t->add<Sprite>(Picture{figure::carta(figure::kStili[0], nome)}, kCarta);
    faccia->enabled = false;
    t->add<BoxCollider>(kCarta);
    auto* carta = t->add<Carta>();
    carta->enabled = false;
    carta->immagini = {Picture{figure::carta(figure::kStili[1], nome)},
                       Picture{figure::carta(figure::kStili[2], nome)}};
    t->setLocalScale(kScalaCarta);
    // Stored edge-on, turned back about y: the copy turns face-up once revealed.
    t->setLocalRotation(quatFromEuler({0, -90, 0}));
    aggiungiOmbra(*t, false);
    return t;
}

std::unique_ptr<GameObject> modelloRetro() {
    auto t = std::make_unique<GameObject>(modelli::Retro);
    t->add<Sprite>(Picture{figure::dorso(figure::kStili[0])}, kCarta);
    auto* r = t->add<Retro>();
    r->immagini = dorsiAlternativi();
    t->setLocalScale(kScalaCarta);
    return t;
}

std::unique_ptr<GameObject> modelloSparisci() {
    auto t = std::make_unique<GameObject>(modelli::Sparisci);
    auto* s = t->add<Sprite>(Picture{figure::sparisci}, kCarta);
    s->layer = "Effetto";
    s->order = 50;
    t->add<Sparisci>();
    t->setLocalScale(kScalaCarta);
    return t;
}

std::unique_ptr<GameObject> modelloMusica() {
    auto t = std::make_unique<GameObject>(modelli::MusicaGioco);
    t->add<AudioSource>(clip::musicaGioco, true);
    return t;
}

AudioSource* suono(Engine& e, const std::string& nome, const std::string& clip) {
    return e.create(nome)->add<AudioSource>(clip);
}

GameObject* immagineUi(Engine& e, const std::string& nome, const std::string& figura, Vec2 dove,
                       Vec2 misura, GameObject* genitore = nullptr) {
    GameObject* o = e.create(nome, genitore);
    o->setPosition({dove.x, dove.y, 0});
    o->add<UiImage>(Picture{figura}, misura);
    return o;
}

// Where the table's furniture lies, in world units on the table plane (y up). The deck stands
// where the gather brings it back to; the rest keeps out of the piles and of the cards' flights
// from the deck to the piles, which fan out upwards from the deck.
constexpr float kYUguali = 2.38f;  // the equal-run indicators, above their piles
constexpr float kLatoUguali = 0.55f;
constexpr Vec3 kPosRiavvolgi{2.05f, -2.72f, 0};  // the redeal button, right of the deck
constexpr float kLatoRiavvolgi = 1.1f;
constexpr Vec3 kPosGiri{0, -0.85f, 0};  // its counter, under it (in its own units)
constexpr float kLatoGiri = 0.5f;
constexpr Vec3 kPosPalla{-1.75f, -2.75f, 0};  // the remaining-cards ball, left of the deck
constexpr float kLatoPalla = 0.7f;
// The end-of-game panels lie over the deck's row (spent by then), wide and tall enough to cover
// the redeal button and its counter whole, even swollen by their pulse; the piles stay clear.
constexpr Vec3 kPosPannello{0, -2.7f, 0};
constexpr Vec2 kPannello{5.6f, 2.9f};
// The victory banner rests on the screen's middle, over the emptied piles; it starts higher up.
constexpr Vec2 kBanner{4.75f, 2.2f};
constexpr float kYInizioBanner = 3.0f;
// The deal's number, small and faint at the foot of the screen: below the end panels, clear of
// the deck's row and of everything that moves. Its word (right-aligned) and its figures
// (left-aligned) share one row of kNumero, parted a little left of the middle, since the figures
// are the longer.
constexpr Vec2 kNumero{3.0f, 0.4f};
constexpr float kCorpoNumero = 0.24f;
constexpr float kXTaglioNumero = -0.38f;  // where the word ends, from the screen's middle
constexpr float kSpazioNumero = 0.07f;

void costruisciGioco(Engine& e) {
    const Lingua l = linguaScelta(e.store());
    const float W = static_cast<float>(e.screenWidth());
    const float H = static_cast<float>(e.screenHeight());
    auto schermo = [&](Vec3 mondo) {
        const Vec3 s = e.camera().worldToScreen(mondo);
        return Vec2{s.x, s.y};
    };
    // The screen furniture is sized in world units turned into pixels, so that it keeps its size
    // beside the cards on every screen: the camera fits the table to the width of a narrow
    // screen and to the height of a wide one.
    const float u = 1 / e.camera().unitsPerPixel(-e.camera().position.z);
    const auto& ancore = disposizione::kPile;

    GameObject* tappeto = e.create("Tappeto");
    // The cloth covers whatever the camera shows, however tall or wide the screen, with a thin
    // margin: it is painted at its shown size, so what lies off screen costs memory.
    const float altoVisto = e.camera().shownHalfHeight() * 2;
    const float largoVisto = altoVisto * W / H;
    auto* panno =
        tappeto->add<Sprite>(Picture{figure::tappeto}, Vec2{largoVisto + 0.1f, altoVisto + 0.1f});
    panno->layer = "Ombra";
    panno->order = -100;

    std::array<GameObject*, 4> pile{};
    std::array<Sprite*, 4> uguali{};
    std::array<GameObject*, 4> stelle{};
    for (int i = 0; i < 4; ++i) {
        pile[i] = e.create(oggetti::mazzetto(i));
        pile[i]->setPosition(ancore[i]);
        GameObject* u4 = e.create(oggetti::uguali(i));
        u4->setPosition({ancore[i].x, kYUguali, 0});
        uguali[i] = u4->add<Sprite>(Picture{figure::uguali(0)}, Vec2{kLatoUguali, kLatoUguali});
        stelle[i] = e.create("Stelle" + std::to_string(i + 1));
        stelle[i]->setPosition(ancore[i]);
        stelle[i]->add<ParticleEmitter>()->picture = Picture{figure::stella};
    }
    GameObject* cestino = e.create("cestino");

    // The four that cards and backs find by name, then those wired into the behaviours.
    suono(e, oggetti::sposta, clip::sposta);
    suono(e, oggetti::corretto, clip::corretto);
    suono(e, oggetti::annulla, clip::annulla);
    suono(e, oggetti::suonoruota, clip::suonoruota);
    AudioSource* quattro = suono(e, "quattro", clip::quattro);
    AudioSource* distruggi = suono(e, "distruggi", clip::distruggi);
    AudioSource* mazzetto = suono(e, "mazzetto", clip::mazzetto);
    AudioSource* musicavittoria = suono(e, "musicavittoria", clip::musicaVittoria);
    AudioSource* musicaperso = suono(e, "musicaperso", clip::musicaPerso);
    AudioSource* suonocarta = suono(e, "suonocarta", clip::suonocarta);
    AudioSource* suonomazzo = suono(e, "suonomazzo", clip::suonomazzo);
    AudioSource* suonoriavvolgi = suono(e, "riavvolgi", clip::riavvolgi);

    // The remaining-cards ball, beside the deck; its first child is the count.
    const float palla0 = kLatoPalla * u;
    GameObject* palla = immagineUi(e, "Palla", figure::palla, schermo(kPosPalla), {palla0, palla0});
    palla->get<UiImage>()->catchesPointer = false;
    GameObject* numero = e.create("Numero", palla);
    numero->setLocalPosition({0, 0, 0});
    auto* carterimanenti = numero->add<UiText>("40", palla0 * 0.46f, Vec2{palla0, palla0 * 0.7f});
    carterimanenti->bold = true;

    // The deck and the redeal button are made before the manager, so that the deck is ready and
    // its first deal under way when the manager's start-up runs.
    GameObject* mazzoObj = e.create(oggetti::Mazzo);
    mazzoObj->setPosition(disposizione::kMazzo);
    mazzoObj->setLocalScale(kScalaCarta);
    mazzoObj->add<Sprite>(Picture{figure::dorso(figure::kStili[0])}, kCarta);
    // Disabled until the opening deal ends, so that a tap cannot start a second deal beside it.
    mazzoObj->add<BoxCollider>(kCarta)->enabled = false;
    aggiungiOmbra(*mazzoObj, true);
    for (int c = 1; c <= 2; ++c) {
        GameObject* dorso = e.create("Dorso" + std::to_string(c), mazzoObj);
        dorso->setLocalPosition({-0.09f * c, 0.09f * c, 0});
        dorso->add<Sprite>(Picture{figure::dorso(figure::kStili[0])}, kCarta)->order = c;
        aggiungiOmbra(*dorso, true);
    }
    auto* mazzo = mazzoObj->add<Mazzo>();
    mazzo->immagini = dorsiAlternativi();
    for (const std::string& nome : modelli::carte()) mazzo->carte.push_back(e.findTemplate(nome));
    mazzo->n = static_cast<std::int32_t>(mazzo->carte.size());
    mazzo->suonocarta = suonocarta;
    mazzo->suonomazzo = suonomazzo;
    mazzo->carterimanenti = carterimanenti;
    mazzo->palla = palla;

    GameObject* riavObj = e.create(oggetti::Riavvolgi);
    riavObj->setPosition(kPosRiavvolgi);
    riavObj->add<Sprite>(Picture{figure::bottoneRiavvolgi}, Vec2{kLatoRiavvolgi, kLatoRiavvolgi});
    riavObj->add<BoxCollider>(Vec2{kLatoRiavvolgi, kLatoRiavvolgi})->enabled = false;
    GameObject* giriObj = e.create("Giri", riavObj);
    giriObj->setLocalPosition(kPosGiri);
    auto* giriSprite = giriObj->add<Sprite>(Picture{figure::giri(3)}, Vec2{kLatoGiri, kLatoGiri});
    giriSprite->order = 1;
    auto* riav = riavObj->add<Riavvolgi>();
    riav->uguali1 = uguali[0];
    riav->uguali2 = uguali[1];
    riav->uguali3 = uguali[2];
    riav->uguali4 = uguali[3];
    riav->Giri = giriSprite;
    for (int k = 0; k <= figure::kMaxGiri; ++k) riav->immagini.push_back(Picture{figure::giri(k)});
    riav->riavvolgi = suonoriavvolgi;
    riav->mazzetti = pile;
    riav->mazzo = mazzoObj;

    GameObject* gestoreObj = e.create(oggetti::GestoreGioco);
    auto* g = gestoreObj->add<GestoreGioco>();
    mazzo->mazzetti = pile;
    mazzo->riavvolgi = riavObj;
    mazzo->gestoregioco = gestoreObj;
    riav->gestoregioco = gestoreObj;

    // Before the focus ring, so that Back puts a picked card down before it leaves the table.
    auto* tasti = e.create("TastieraTavolo")->add<TastieraTavolo>();
    tasti->mazzetti = pile;
    tasti->mazzo = mazzoObj;
    tasti->riavvolgi = riavObj;

    // Screen furniture, drawn over the table in this order. The top bar hangs from the top edge:
    // the menu button on the left, the retry button on the right, the clock between them.
    const Vec2 tasto{1.3f * u, 0.64f * u};
    const float margine = 0.16f * u;
    const float yBarra = H - margine - tasto.y / 2;
    const float xTasto = margine + tasto.x / 2;
    GameObject* orario = e.create("Orario");
    orario->setPosition({W / 2, yBarra, 0});
    auto* testoOrario =
        orario->add<UiText>("00:00", 0.38f * u, Vec2{W - 4 * xTasto, tasto.y * 0.8f});
    testoOrario->bold = true;

    const float yNumero = margine + kNumero.y * u / 2;
    const float xTaglio = W / 2 + kXTaglioNumero * u;
    const Vec4 tenue{1, 0.99f, 0.94f, 0.55f};
    const float larghezzaParola = (kXTaglioNumero + kNumero.x / 2) * u;
    GameObject* parolaObj = e.create("EtichettaPartita");
    parolaObj->setPosition({xTaglio - larghezzaParola / 2, yNumero, 0});
    auto* parola = parolaObj->add<UiText>(testo(l, "tavolo.partita"), kCorpoNumero * u,
                                          Vec2{larghezzaParola, kNumero.y * u});
    parola->align = UiText::Align::Right;
    parola->color = tenue;
    const float inizioCifre = xTaglio + kSpazioNumero * u;
    const float larghezzaCifre = W / 2 + kNumero.x * u / 2 - inizioCifre;
    GameObject* numeroObj = e.create("NumeroPartita");
    numeroObj->setPosition({inizioCifre + larghezzaCifre / 2, yNumero, 0});
    auto* testoNumero =
        numeroObj->add<UiText>("", kCorpoNumero * u, Vec2{larghezzaCifre, kNumero.y * u});
    testoNumero->align = UiText::Align::Left;
    testoNumero->color = tenue;
    mazzo->testonumero = testoNumero;

    const Vec2 pannello = kPannello * u;
    GameObject* perso = immagineUi(e, "Perso", figure::inLingua(figure::pannelloPerso, l),
                                   schermo(kPosPannello), pannello);
    // Cards can still be dragged after a defeat: the panel lets presses through.
    perso->get<UiImage>()->catchesPointer = false;
    // Under the heading painted on the panel: why the game is over.
    GameObject* motivo = e.create("Motivo", perso);
    motivo->setLocalPosition({0, -0.12f * pannello.y, 0});
    motivo->add<UiText>(testo(l, "tavolo.bloccato"), 0.3f * u,
                        Vec2{pannello.x * 0.8f, pannello.y * 0.4f});
    perso->setActive(false);

    GameObject* fondo = immagineUi(e, "Scurisci", figure::scurisci, {W / 2, H / 2}, {W, H});
    fondo->get<UiImage>()->color.a = 0;
    fondo->add<scurisci>();
    fondo->setActive(false);

    GameObject* vittoria = immagineUi(e, "Vittoria", figure::inLingua(figure::pannelloVittoria, l),
                                      schermo(kPosPannello), pannello);
    vittoria->get<UiImage>()->catchesPointer = false;
    GameObject* complimenti = e.create("Complimenti", vittoria);
    complimenti->setLocalPosition({0, -0.12f * pannello.y, 0});
    complimenti->add<UiText>(testo(l, "tavolo.vuoti"), 0.3f * u,
                             Vec2{pannello.x * 0.8f, pannello.y * 0.4f});
    // The banner starts above the middle of the screen and glides down to it.
    const Vec2 banner = kBanner * u;
    GameObject* bannerObj =
        immagineUi(e, "BannerVittoria", figure::bannerVittoria,
                   {W / 2, schermo({0, kYInizioBanner, 0}).y}, banner, vittoria);
    bannerObj->get<UiImage>()->catchesPointer = false;
    bannerObj->add<SplashVittoria>()->scurisci = fondo;
    // Its caption sits on the band, which lies in the upper part of the picture.
    GameObject* didascalia = e.create("Didascalia", bannerObj);
    didascalia->setLocalPosition({0, 0.15f * banner.y, 0});
    auto* testoBanner = didascalia->add<UiText>(testo(l, "tavolo.complimenti"), 0.16f * banner.y,
                                                Vec2{banner.x * 0.72f, banner.y * 0.3f});
    testoBanner->bold = true;
    vittoria->setActive(false);

    // A finger presses them in a taller place than they are drawn: 0.8 table units, 44 CSS
    // pixels and more where the table is narrowest (a phone 360 CSS pixels wide shows 0.76).
    const Vec2 dito{tasto.x, std::max(tasto.y, 0.8f * u)};
    GameObject* menu = immagineUi(e, "Menu", figure::bottoneMenu, {xTasto, yBarra}, tasto);
    menu->add<UiButton>([g] { g->Menu(); }, dito);
    GameObject* riprova =
        immagineUi(e, "Riprova", figure::bottoneRiprova, {W - xTasto, yBarra}, tasto);
    riprova->add<UiButton>([g] { g->Riprova(); }, dito);
    riprova->add<Lampeggia>()->enabled = false;
    // Back leaves as the menu button does. Both buttons leave the game, which then counts as
    // lost: the ring goes onto one only when the player moves it there, never by itself.
    schermate::anelloFuoco(e, {menu}, false);

    GameObject* copertura =
        immagineUi(e, "TransizioneAppari", figure::copertura, {W / 2, H / 2}, {W, H});
    copertura->get<UiImage>()->color.a = 0;
    copertura->add<TransizioneAppari>();
    copertura->setActive(false);

    g->uguali1 = uguali[0];
    g->uguali2 = uguali[1];
    g->uguali3 = uguali[2];
    g->uguali4 = uguali[3];
    for (int n = 0; n <= figure::kMaxUguali; ++n) g->immagini.push_back(Picture{figure::uguali(n)});
    g->orario = testoOrario;
    g->mazzetti = pile;
    g->stelle = stelle;
    g->mazzo = mazzoObj;
    g->cestino = cestino;
    g->palla = palla;
    g->TransizioneAppari = copertura;
    g->perso = perso;
    g->riavvolgi = riavObj;
    g->riprova = riprova;
    g->vittoria = vittoria;
    g->distruggi = distruggi;
    g->quattro = quattro;
    g->mazzetto = mazzetto;
    g->musicavittoria = musicavittoria;
    g->musicaperso = musicaperso;
}

// Opens the table straight away, as the difficulty screen would with the middle allowance, and
// with the click the menu would have made.
void costruisciGiocoProva(Engine& e) {
    if (!e.find(oggetti::Difficolta)) {
        GameObject* d = e.create(oggetti::Difficolta);
        d->add<Difficoltà>()->giri = 4;
        e.keepAcrossLoads(d);
    }
    if (!e.find(oggetti::Bottoni))
        if (const GameObject* t = e.findTemplate(modelli::Bottoni))
            e.keepAcrossLoads(e.instantiate(*t));
    e.loadScene(scene::Gioco);
}

}  // namespace

void registraTavolo(Engine& engine) {
    engine.registerTemplate(modelloRetro());
    engine.registerTemplate(modelloSparisci());
    engine.registerTemplate(modelloMusica());
    for (const std::string& nome : modelli::carte()) engine.registerTemplate(modelloCarta(nome));
    engine.registerScene(scene::Gioco, costruisciGioco);
    engine.registerScene(scene::GiocoProva, costruisciGiocoProva);
}

}  // namespace mz
