#pragma once
#include <nlohmann/json.hpp>

#include "platform/Behaviour.h"

namespace mz {

class Engine;
class GameObject;

// Keys in the order they are written, so a dump reads as the object and its behaviours do.
using DumpJson = nlohmann::ordered_json;

// Floats as the dump shows them: rounded to 1e-4, so that dumps of the same run compare equal
// across compilers and optimisation levels (and -0 shows as 0).
double roundForDump(double v);

// A behaviour's describe() writes its fields into a JSON object through this.
class JsonFieldWriter final : public FieldWriter {
  public:
    explicit JsonFieldWriter(DumpJson& into) : into_(into) {}
    using FieldWriter::field;
    void field(const char* name, bool v) override;
    void field(const char* name, std::int32_t v) override;
    void field(const char* name, float v) override;
    void field(const char* name, Vec2 v) override;
    void field(const char* name, Vec3 v) override;
    void field(const char* name, const std::string& v) override;
    void field(const char* name, const std::vector<std::string>& v) override;

  private:
    DumpJson& into_;
};

// One object as the dump shows it: name, parent, activation, transform, its components and
// the fields of its behaviours.
DumpJson describeObject(const GameObject& object);

// The whole state: {"scene", "time", "frame", "objects", "store", "events"}. "store" is null when
// the store cannot list its keys. Events are those recorded so far; the caller clears them.
DumpJson stateDump(Engine& engine);

// The dump as one line of text (invalid UTF-8 in names is replaced, never thrown about).
std::string dumpLine(const DumpJson& state);

}  // namespace mz
