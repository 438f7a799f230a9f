// Tells whether anything in a folder changed since the last look: a file written, made, renamed or
// removed. The page stores its profile folder in the browser's storage after each frame that
// changed it.
#pragma once

#include <string>

namespace app {

class ProfileWatch {
  public:
    explicit ProfileWatch(std::string folder) : folder_(std::move(folder)) {}
    // True when the folder differs from the last call (the first call compares with an empty one).
    bool changed();

  private:
    std::string folder_;
    std::string seen_;
};

}  // namespace app
