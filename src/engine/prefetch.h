// Asks the processor for an object's memory ahead of its use. A loop over a crowd (thousands of
// monsters, each in memory of its own, more than the caches hold) asks for the objects a few
// steps ahead of the one it works on, so their memory arrives while it works. A hint only:
// nothing is read, and an address that is no longer valid is harmless.
#pragma once

#include <cstddef>

namespace engine {

template <class T>
inline void prefetch(const T* p, size_t bytes = sizeof(T)) {
    const char* at = reinterpret_cast<const char*>(p);
    for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
}

}  // namespace engine
