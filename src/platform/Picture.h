#pragma once
#include <string>

namespace mz {

// A picture, known by its name. The art that draws each name is registered with the
// PictureLibrary; the game logic only compares and passes names.
struct Picture {
    std::string name;
    bool operator==(const Picture& o) const { return name == o.name; }
    bool operator!=(const Picture& o) const { return name != o.name; }
};

}  // namespace mz
