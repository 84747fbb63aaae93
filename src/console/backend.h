// What the text console needs from a place to show the screen and get keys.
#pragma once

#include <optional>

#include "console/keys.h"
#include "console/screen.h"

namespace tovak {

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the model as it is now (only what changed needs sending).
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key arrives; the screen has been presented before.
  virtual Key waitKey(const Screen& screen) = 0;
  // A key typed ahead, without waiting.
  virtual std::optional<Key> pollKey() = 0;
  // Rings the bell.
  virtual void bell() = 0;
};

}  // namespace tovak
