/*
 * Builds a JSON tree of the engine's state and turns it into one line of text. stateDump() calls
 * describeObject() for each object the engine visits; that reads the known components directly,
 * then has each Behaviour write its own fields through a JsonFieldWriter. Fractional numbers go
 * through roundForDump() on the way in.
 */
#include "app/runner/StateDump.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/SqliteStore.h"

namespace mz {

using json = DumpJson;

double roundForDump(double v) {
    const double r = std::round(v * 1e4) / 1e4;
    // -0.0 == 0 holds, so negative zero comes out as plain zero: -0.00003 scales to -0.3, rounds
    // to -0 and is returned as 0.
    return r == 0 ? 0.0 : r;
}

namespace {
json vec(Vec2 v) {
    return json::array({roundForDump(v.x), roundForDump(v.y)});
}
json vec(Vec3 v) {
    return json::array({roundForDump(v.x), roundForDump(v.y), roundForDump(v.z)});
}

// Euler angles live in [0, 360); a value a hair under 360 would round up to 360.
json angles(Vec3 v) {
    json a = json::array();
    for (float c : {v.x, v.y, v.z}) {
        double r = roundForDump(c);
        // 359.99997 rounds to 360 and becomes 0, the same direction. One subtraction is enough for
        // angles below 720.
        if (r >= 360) r -= 360;
        a.push_back(r == 0 ? 0.0 : r);
    }
    return a;
}
}  // namespace

void JsonFieldWriter::field(const char* name, bool v) {
    into_[name] = v;
}
void JsonFieldWriter::field(const char* name, std::int32_t v) {
    into_[name] = v;
}
void JsonFieldWriter::field(const char* name, float v) {
    // The float is widened before rounding, which removes its binary tail: 0.1f is about
    // 0.1000000015 as a double and is stored as 0.1.
    into_[name] = roundForDump(v);
}
void JsonFieldWriter::field(const char* name, Vec2 v) {
    into_[name] = vec(v);
}
void JsonFieldWriter::field(const char* name, Vec3 v) {
    into_[name] = vec(v);
}
void JsonFieldWriter::field(const char* name, const std::string& v) {
    into_[name] = v;
}
void JsonFieldWriter::field(const char* name, const std::vector<std::string>& v) {
    into_[name] = v;
}

json describeObject(const GameObject& o) {
    json j;
    j["name"] = o.name();
    j["parent"] = o.parent() ? json(o.parent()->name()) : json(nullptr);
    j["active"] = o.activeInHierarchy();
    j["activeSelf"] = o.activeSelf();
    j["position"] = vec(o.position());
    j["euler"] = angles(o.eulerAngles());
    j["scale"] = vec(o.localScale());
    // From here a key is written only if the object has the component, so a reader can tell an
    // absent component from a disabled one.
    if (const auto* s = o.get<Sprite>())
        j["sprite"] = {{"picture", s->picture.name},
                       {"enabled", s->enabled},
                       {"layer", s->layer},
                       {"order", s->order},
                       {"alpha", roundForDump(s->color.a)}};
    if (const auto* c = o.get<BoxCollider>()) j["collider"] = {{"enabled", c->enabled}};
    if (const auto* t = o.get<UiText>()) j["text"] = t->text;
    if (const auto* im = o.get<UiImage>())
        j["image"] = {{"picture", im->picture.name},
                      {"enabled", im->enabled},
                      {"alpha", roundForDump(im->color.a)}};
    if (const auto* b = o.get<UiButton>()) j["button"] = {{"enabled", b->enabled}};
    if (const auto* a = o.get<AudioSource>())
        j["sound"] = {{"clip", a->clip}, {"playing", a->isPlaying()}};
    if (const auto* p = o.get<ParticleEmitter>()) j["particles"] = {{"plays", p->plays()}};
    json behaviours = json::object();
    for (const auto& c : o.components()) {
        const auto* b = dynamic_cast<const Behaviour*>(c.get());
        if (!b) continue;
        // Two behaviours of one class on one object keep apart as "Name", "Name#2"...
        std::string key = b->typeName();
        for (int n = 2; behaviours.contains(key); ++n)
            key = std::string(b->typeName()) + "#" + std::to_string(n);
        // Starts as an empty object, so a behaviour that writes no fields is still listed. The
        // writer keeps a reference to it, so it may be moved away only after describe() has
        // returned.
        json fields = json::object();
        JsonFieldWriter w(fields);
        b->describe(w);
        behaviours[key] = std::move(fields);
    }
    j["behaviours"] = std::move(behaviours);
    return j;
}

json stateDump(Engine& engine) {
    json state;
    state["scene"] = engine.activeScene();
    state["time"] = roundForDump(engine.gameTime());
    state["frame"] = engine.frameNumber();
    json objects = json::array();
    engine.forEachObject([&objects](GameObject& o) { objects.push_back(describeObject(o)); });
    state["objects"] = std::move(objects);
    // A store with no entries to list still gives a value here, which keeps it distinct from one
    // that cannot list them.
    if (auto entries = entriesOf(engine.store()))
        state["store"] = *entries;
    else
        state["store"] = nullptr;
    json events = json::array();
    for (const Engine::Event& e : engine.events())
        events.push_back({{"t", roundForDump(e.time)}, {"kind", e.kind}, {"what", e.object}});
    state["events"] = std::move(events);
    return state;
}

std::string dumpLine(const json& state) {
    // An indent of -1 puts everything on one line, and line breaks inside strings are escaped, so
    // one dump is one line. The false keeps non-ASCII letters as UTF-8.
    return state.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace mz
