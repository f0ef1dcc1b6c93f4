/*
 * Builds the card table: templates for the cards, the card back, the burst and the music, and the
 * two scenes that open on it. The templates are made with no engine behind them and handed over by
 * unique_ptr; the scene builder later looks the cards up by name, so registraTavolo has to run
 * before the scene is loaded. costruisciGioco creates the objects first and wires them through raw
 * pointers afterwards, because the deck, the redeal button and the manager point at one another.
 * Its creation order matters: screen pictures made later lie on top, and the deck has to come
 * before the manager.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Contenuto.h"
#include "screens/Lampeggia.h"
#include "screens/SplashVittoria.h"
#include "screens/TransizioneAppari.h"
#include "screens/scurisci.h"
#include "table/Carta.h"
#include "table/Difficoltà.h"
#include "table/GestoreGioco.h"
#include "table/Mazzo.h"
#include "table/Retro.h"
#include "table/Riavvolgi.h"
#include "table/Sparisci.h"

namespace mz {

namespace {

// A card is 2.2 x 3.5 before its scale; at rest it is scaled to about 1.17 x 1.82.
constexpr Vec2 kCarta{2.2f, 3.5f};
constexpr Vec3 kScalaCarta{0.53f, 0.52f, 1};
// Where a card's shadow lies under it, in the card's own (scaled) units.
constexpr Vec3 kOmbra{0.09f, -0.09f, 0};
// Half a scaled card is about 0.58 by 0.91, so the deck's upper right corner falls near (0.58,
// -1.59). The count ball at (0.75, -1.55) and the redeal button at y = -2.5 are placed to match by
// hand: move them along with this.
constexpr Vec3 kPosMazzo{0, -2.5f, 0};

// Gives forty names, value first and then suit letter: "1B", "1C", "1D", "1S", "2B" and so on to
// "10S". The same strings name the templates, end the picture names and fill the deck, so a change
// here reaches all three.
std::vector<std::string> nomiCarte() {
    std::vector<std::string> nomi;
    for (int v = 1; v <= 10; ++v)
        for (char s : std::string("BCDS")) nomi.push_back(std::to_string(v) + s);
    return nomi;
}

// Works for both kinds of owner: an object that already has an engine gets its shadow created
// through it, while a template, which has none yet, takes a plain child. The offset is local, so
// it shrinks with the owner's scale.
Sprite* aggiungiOmbra(GameObject& o, bool visibile) {
    GameObject* ombra = o.engine() ? o.engine()->create("Ombra", &o) : o.addChild("Ombra");
    ombra->setLocalPosition(kOmbra);
    auto* s = ombra->add<Sprite>(Picture{"ombra_carta"}, kCarta);
    s->layer = "Ombra";
    s->enabled = visibile;
    return s;
}

// The Neapolitan face is the sprite's own picture, and immagini holds the other two styles,
// Lombard then Sicilian. The face, its shadow and the Carta component all start disabled, so a
// fresh copy shows nothing until they are switched on.
std::unique_ptr<GameObject> modelloCarta(const std::string& nome) {
    auto t = std::make_unique<GameObject>(nome);
    auto* faccia = t->add<Sprite>(Picture{"carta_napoletane_" + nome}, kCarta);
    faccia->enabled = false;
    t->add<BoxCollider>(kCarta);
    auto* carta = t->add<Carta>();
    carta->enabled = false;
    carta->immagini = {Picture{"carta_lombarde_" + nome}, Picture{"carta_siciliane_" + nome}};
    t->setLocalScale(kScalaCarta);
    // Stored edge-on, turned back about y: the copy turns face-up once revealed.
    t->setLocalRotation(quatFromEuler({0, -90, 0}));
    aggiungiOmbra(*t, false);
    return t;
}

// immagini keeps the order used for the faces, Lombard then Sicilian, and the deck below follows
// it too; the three lists have to stay in step.
std::unique_ptr<GameObject> modelloRetro() {
    auto t = std::make_unique<GameObject>("Retro");
    t->add<Sprite>(Picture{"dorso_napoletane"}, kCarta);
    auto* r = t->add<Retro>();
    r->immagini = {Picture{"dorso_lombarde"}, Picture{"dorso_siciliane"}};
    t->setLocalScale(kScalaCarta);
    return t;
}

// Goes on the last of the layers that impostaVista lists, at order 50, so that the burst shows
// above the cards.
std::unique_ptr<GameObject> modelloSparisci() {
    auto t = std::make_unique<GameObject>("Sparisci");
    auto* s = t->add<Sprite>(Picture{"sparisci"}, kCarta);
    s->layer = "Effetto";
    s->order = 50;
    t->add<Sparisci>();
    t->setLocalScale(kScalaCarta);
    return t;
}

std::unique_ptr<GameObject> modelloMusica() {
    auto t = std::make_unique<GameObject>("MusicaGioco");
    t->add<AudioSource>("musica_gioco", true);
    return t;
}

AudioSource* suono(Engine& e, const std::string& nome, const std::string& clip) {
    return e.create(nome)->add<AudioSource>(clip);
}

// `dove` is in screen pixels, with y growing upwards, and is set as an absolute position even
// under a parent: the victory banner passes full-screen coordinates although it is a child of its
// panel.
GameObject* immagineUi(Engine& e, const std::string& nome, const std::string& figura, Vec2 dove,
                       Vec2 misura, GameObject* genitore = nullptr) {
    GameObject* o = e.create(nome, genitore);
    o->setPosition({dove.x, dove.y, 0});
    o->add<UiImage>(Picture{figura}, misura);
    return o;
}

void costruisciGioco(Engine& e) {
    const float W = static_cast<float>(e.screenWidth());
    const float H = static_cast<float>(e.screenHeight());
    // Turns a table point into screen pixels, so that screen pictures can be pinned to things on
    // the table whatever the window's size.
    auto schermo = [&](Vec3 mondo) {
        const Vec3 s = e.camera().worldToScreen(mondo);
        return Vec2{s.x, s.y};
    };
    const auto ancore = Carta::ancore();

    GameObject* tappeto = e.create("Tappeto");
    auto* panno = tappeto->add<Sprite>(Picture{"tappeto"}, Vec2{7, 11});
    // The cloth shares the shadows' layer, so its very low order is what keeps it beneath them.
    panno->layer = "Ombra";
    panno->order = -100;

    std::array<GameObject*, 4> pile{};
    std::array<Sprite*, 4> uguali{};
    std::array<GameObject*, 4> stelle{};
    for (int i = 0; i < 4; ++i) {
        const std::string num = std::to_string(i + 1);
        pile[i] = e.create("Mazzetto" + num);
        pile[i]->setPosition(ancore[i]);
        GameObject* u = e.create("Uguali" + num);
        u->setPosition({ancore[i].x, -0.25f, 0});
        uguali[i] = u->add<Sprite>(Picture{"0"}, Vec2{0.55f, 0.55f});
        stelle[i] = e.create("Stelle" + num);
        stelle[i]->setPosition(ancore[i]);
        stelle[i]->add<ParticleEmitter>()->picture = Picture{"stella"};
    }
    GameObject* cestino = e.create("cestino");

    // The pointers of these first four sources are not kept, so the object names are the one
    // handle left to them here; keep the names as they are.
    suono(e, "sposta", "sposta");
    suono(e, "corretto", "corretto");
    suono(e, "annulla", "annulla");
    suono(e, "suonoruota", "suonoruota");
    AudioSource* quattro = suono(e, "quattro", "quattro");
    AudioSource* distruggi = suono(e, "distruggi", "distruggi");
    AudioSource* mazzetto = suono(e, "mazzetto", "mazzetto");
    AudioSource* musicavittoria = suono(e, "musicavittoria", "musica_vittoria");
    AudioSource* musicaperso = suono(e, "musicaperso", "musica_perso");
    AudioSource* suonocarta = suono(e, "suonocarta", "suonocarta");
    AudioSource* suonomazzo = suono(e, "suonomazzo", "suonomazzo");
    AudioSource* suonoriavvolgi = suono(e, "riavvolgi", "riavvolgi");

    // The remaining-cards ball sits at the deck's upper right corner; its first child is the count.
    GameObject* palla = immagineUi(e, "Palla", "palla", schermo({0.75f, -1.55f, 0}), {56, 56});
    palla->get<UiImage>()->catchesPointer = false;
    GameObject* numero = e.create("Numero", palla);
    numero->setLocalPosition({0, 0, 0});
    auto* carterimanenti = numero->add<UiText>("40", 26, Vec2{56, 40});
    carterimanenti->bold = true;

    // The deck and the redeal button are made before the manager, so that the deck is ready and
    // its first deal under way when the manager's start-up runs.
    GameObject* mazzoObj = e.create("Mazzo");
    mazzoObj->setPosition(kPosMazzo);
    mazzoObj->setLocalScale(kScalaCarta);
    mazzoObj->add<Sprite>(Picture{"dorso_napoletane"}, kCarta);
    // Disabled until the opening deal ends, so that a tap cannot start a second deal beside it.
    mazzoObj->add<BoxCollider>(kCarta)->enabled = false;
    aggiungiOmbra(*mazzoObj, true);
    // Two more backs make the deck look thick. They step up and to the left, to (-0.09, 0.09) and
    // (-0.18, 0.18) in the deck's own units, and the rising order puts the farther one on top.
    for (int c = 1; c <= 2; ++c) {
        GameObject* dorso = e.create("Dorso" + std::to_string(c), mazzoObj);
        dorso->setLocalPosition({-0.09f * c, 0.09f * c, 0});
        dorso->add<Sprite>(Picture{"dorso_napoletane"}, kCarta)->order = c;
        aggiungiOmbra(*dorso, true);
    }
    auto* mazzo = mazzoObj->add<Mazzo>();
    mazzo->immagini = {Picture{"dorso_lombarde"}, Picture{"dorso_siciliane"}};
    // The deck holds pointers to the templates, not to cards in the scene. Its count n comes from
    // the list and so starts at 40, the number already written on the ball.
    for (const std::string& nome : nomiCarte()) mazzo->carte.push_back(e.findTemplate(nome));
    mazzo->n = static_cast<std::int32_t>(mazzo->carte.size());
    mazzo->suonocarta = suonocarta;
    mazzo->suonomazzo = suonomazzo;
    mazzo->carterimanenti = carterimanenti;
    mazzo->palla = palla;

    GameObject* riavObj = e.create("Riavvolgi");
    riavObj->setPosition({1.95f, -2.5f, 0});
    riavObj->add<Sprite>(Picture{"bottone_riavvolgi"}, Vec2{1.1f, 1.1f});
    riavObj->add<BoxCollider>(Vec2{1.1f, 1.1f})->enabled = false;
    GameObject* giriObj = e.create("Giri", riavObj);
    giriObj->setLocalPosition({0, -0.8f, 0});
    auto* giriSprite = giriObj->add<Sprite>(Picture{"giri3"}, Vec2{0.5f, 0.5f});
    giriSprite->order = 1;
    auto* riav = riavObj->add<Riavvolgi>();
    riav->uguali1 = uguali[0];
    riav->uguali2 = uguali[1];
    riav->uguali3 = uguali[2];
    riav->uguali4 = uguali[3];
    riav->Giri = giriSprite;
    // Filled so that index k holds the picture for k redeals, from 0 to 6; six is the allowance of
    // the easy level. Keep the list without gaps.
    for (int k = 0; k <= 6; ++k) riav->immagini.push_back(Picture{"giri" + std::to_string(k)});
    riav->riavvolgi = suonoriavvolgi;
    riav->mazzetti = pile;
    riav->mazzo = mazzoObj;

    GameObject* gestoreObj = e.create("GestoreGioco");
    auto* g = gestoreObj->add<GestoreGioco>();
    // These links wait until here because the manager has only just been created. Its own fields
    // are filled at the end of the function, once the screen objects exist, so nothing in between
    // may call on it.
    mazzo->mazzetti = pile;
    mazzo->riavvolgi = riavObj;
    mazzo->gestoregioco = gestoreObj;
    riav->gestoregioco = gestoreObj;

    // Screen furniture, drawn over the table in this order.
    GameObject* orario = e.create("Orario");
    orario->setPosition({W / 2, H - 45, 0});
    auto* testoOrario = orario->add<UiText>("00:00", 34, Vec2{160, 50});
    testoOrario->bold = true;

    GameObject* perso =
        immagineUi(e, "Perso", "pannello_perso", {W / 2, H * 0.5f}, {W * 0.85f, 170});
    // Cards can still be dragged after a defeat: the panel lets presses through.
    perso->get<UiImage>()->catchesPointer = false;
    perso->setActive(false);

    // Made before the victory panel and the two buttons, so that it darkens the table and the
    // defeat panel but not those. It starts at alpha 0 and inactive, ready to be faded in.
    GameObject* fondo = immagineUi(e, "Scurisci", "scurisci", {W / 2, H / 2}, {W, H});
    fondo->get<UiImage>()->color.a = 0;
    fondo->add<scurisci>();
    fondo->setActive(false);

    GameObject* vittoria =
        immagineUi(e, "Vittoria", "pannello_vittoria", {W / 2, H * 0.3f}, {W * 0.85f, 170});
    vittoria->get<UiImage>()->catchesPointer = false;
    // The banner starts above the middle of the screen and glides down to it.
    GameObject* banner = immagineUi(e, "BannerVittoria", "banner_vittoria", {W / 2, H * 0.85f},
                                    {W * 0.8f, 200}, vittoria);
    banner->get<UiImage>()->catchesPointer = false;
    banner->add<SplashVittoria>()->scurisci = fondo;
    vittoria->setActive(false);

    // The button's area repeats the picture's 130 x 64, so change both together. The lambda keeps
    // a bare pointer to the manager, which must live as long as the button.
    GameObject* menu = immagineUi(e, "Menu", "bottone_menu", {80, H - 45}, {130, 64});
    menu->add<UiButton>([g] { g->Menu(); }, Vec2{130, 64});
    GameObject* riprova = immagineUi(e, "Riprova", "bottone_riprova", {W - 80, H - 45}, {130, 64});
    riprova->add<UiButton>([g] { g->Riprova(); }, Vec2{130, 64});
    riprova->add<Lampeggia>()->enabled = false;

    // Created last among the screen pictures, so that it covers the buttons too when it fades in.
    GameObject* copertura = immagineUi(e, "TransizioneAppari", "copertura", {W / 2, H / 2}, {W, H});
    copertura->get<UiImage>()->color.a = 0;
    copertura->add<TransizioneAppari>();
    copertura->setActive(false);

    g->uguali1 = uguali[0];
    g->uguali2 = uguali[1];
    g->uguali3 = uguali[2];
    g->uguali4 = uguali[3];
    // Index k holds the picture named k, the badge for a run of k equal cards.
    for (const char* p : {"0", "1", "2", "3", "4"}) g->immagini.push_back(Picture{p});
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

// Opens the table straight away, as the difficulty screen would with the middle allowance.
void costruisciGiocoProva(Engine& e) {
    // A carrier that already exists keeps its allowance; otherwise one is made with 4 redeals. It
    // has to be kept across loads, or the loadScene below would drop it before the table could
    // find it.
    if (!e.find("Difficoltà")) {
        GameObject* d = e.create("Difficoltà");
        d->add<Difficoltà>()->giri = 4;
        e.keepAcrossLoads(d);
    }
    e.loadScene("Gioco");
}

}  // namespace

// The engine takes ownership of each template. The names in nomiCarte must be registered before
// "Gioco" is built, since the deck finds its cards through them.
void registraTavolo(Engine& engine) {
    engine.registerTemplate(modelloRetro());
    engine.registerTemplate(modelloSparisci());
    engine.registerTemplate(modelloMusica());
    for (const std::string& nome : nomiCarte()) engine.registerTemplate(modelloCarta(nome));
    engine.registerScene("Gioco", costruisciGioco);
    engine.registerScene("GiocoProva", costruisciGiocoProva);
}

}  // namespace mz
