#include "Tastiera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mz {

namespace {

Vec2 centro(const GameObject& o) {
    const Vec3 p = o.position();
    return {p.x, p.y};
}

bool tra(const std::vector<GameObject*>& v, const GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}

}  // namespace

std::vector<GameObject*> Tastiera::raggiungibili() const {
    std::vector<GameObject*> bottoni;
    const Engine& e = ctx();
    e.forEachObject([&](GameObject& o) {
        if (o.get<UiButton>() && e.buttonReachable(o)) bottoni.push_back(&o);
    });
    // Screen y grows upwards: the top row has the largest.
    std::stable_sort(bottoni.begin(), bottoni.end(), [](GameObject* a, GameObject* b) {
        const Vec2 ca = centro(*a), cb = centro(*b);
        return ca.y != cb.y ? ca.y > cb.y : ca.x < cb.x;
    });
    return bottoni;
}

std::vector<GameObject*> Tastiera::aggiorna(bool chiesto) {
    // A pointer's player with no focus left over: nothing to look for, every frame.
    if (!fuoco && !ctx().keyboardInUse()) {
        posaAnello();
        return {};
    }
    std::vector<GameObject*> bottoni = raggiungibili();
    if (fuoco && !tra(bottoni, fuoco)) {
        lasciati.erase(std::remove(lasciati.begin(), lasciati.end(), fuoco), lasciati.end());
        lasciati.push_back(fuoco);
        fuoco = nullptr;
    }
    // A few are enough to find the way back out of a panel.
    constexpr size_t kRicordati = 8;
    if (lasciati.size() > kRicordati)
        lasciati.erase(lasciati.begin(), lasciati.end() - static_cast<std::ptrdiff_t>(kRicordati));
    if (!fuoco && ctx().keyboardInUse() && !bottoni.empty() && (daSolo || chiesto)) {
        fuoco = bottoni.front();
        for (auto it = lasciati.rbegin(); it != lasciati.rend(); ++it)
            if (tra(bottoni, *it)) {
                fuoco = *it;
                lasciati.erase(std::next(it).base());
                break;
            }
    }
    posaAnello();
    return bottoni;
}

void Tastiera::posaAnello() {
    auto* anello = object().get<UiImage>();
    if (!anello) return;
    // Only for the player at the keys: a pointer's player sees no ring.
    anello->enabled = fuoco && ctx().keyboardInUse();
    if (!anello->enabled) return;
    // Around what the button draws (its plate), not the larger place a finger may press.
    const UiImage* piatto = fuoco->get<UiImage>();
    const Vec2 size = piatto ? piatto->size : fuoco->get<UiButton>()->size;
    const Vec3 s = fuoco->lossyScale();
    const Vec2 misura{std::abs(size.x * s.x), std::abs(size.y * s.y)};
    const float bordo = margine * std::min(misura.x, misura.y);
    const Vec2 c = centro(*fuoco);
    object().setPosition({c.x, c.y, 0});
    // Its own scale stays 1, so its size is what it shows.
    anello->size = {misura.x + 2 * bordo, misura.y + 2 * bordo};
}

void Tastiera::onCreate() {
    aggiorna();
}

void Tastiera::onUpdate() {
    aggiorna();
}

void Tastiera::sposta(const std::vector<GameObject*>& bottoni, Key key) {
    const auto qui = std::find(bottoni.begin(), bottoni.end(), fuoco);
    if (qui == bottoni.end()) return;
    const size_t i = static_cast<size_t>(qui - bottoni.begin()), n = bottoni.size();
    if (key == Key::Tab) {
        fuoco = bottoni[(i + 1) % n];
        return;
    }
    if (key == Key::BackTab) {
        fuoco = bottoni[(i + n - 1) % n];
        return;
    }
    // An arrow goes to the nearest button that way, straight lines counting for more than
    // slanted ones; where there is none, the focus stays.
    const Vec2 verso = key == Key::Up     ? Vec2{0, 1}
                       : key == Key::Down ? Vec2{0, -1}
                       : key == Key::Left ? Vec2{-1, 0}
                                          : Vec2{1, 0};
    const Vec2 da = centro(*fuoco);
    float migliore = std::numeric_limits<float>::max();
    for (GameObject* b : bottoni) {
        const Vec2 d = centro(*b) - da;
        const float avanti = d.x * verso.x + d.y * verso.y;
        if (avanti < 1) continue;
        const float lato = std::abs(d.x * verso.y - d.y * verso.x);
        if (lato > 2 * avanti) continue;  // more aside than ahead: not that way
        const float costo = avanti + 2 * lato;
        if (costo < migliore) {
            migliore = costo;
            fuoco = b;
        }
    }
}

bool Tastiera::onKey(Key key) {
    Engine& e = ctx();
    if (key == Key::Back) {
        for (GameObject* b : indietro)
            if (b && e.clickButton(*b)) return true;
        return false;
    }
    const bool navigazione = key == Key::Tab || key == Key::BackTab || key == Key::Up ||
                             key == Key::Down || key == Key::Left || key == Key::Right;
    const bool clic = key == Key::Enter || key == Key::Space;
    if (!navigazione && !clic) return false;
    // The ring as the player last saw it: a first key only shows where the focus is.
    const auto* anello = object().get<UiImage>();
    const bool visto = anello && anello->enabled;
    const std::vector<GameObject*> bottoni = aggiorna(navigazione);
    if (!visto || !fuoco) return true;
    if (clic) {
        e.clickButton(*fuoco);
        // The click may have covered the screen or moved a panel: the ring follows at once.
        aggiorna();
        return true;
    }
    sposta(bottoni, key);
    posaAnello();
    return true;
}

void Tastiera::describe(FieldWriter& w) const {
    // The name only while it is a live button of the screen.
    std::string nome;
    if (fuoco)
        ctx().forEachObject([&](GameObject& o) {
            if (&o == fuoco) nome = o.name();
        });
    w.field("fuoco", nome);
}

}  // namespace mz
