// SingleTon<T>: the base of every manager and behaviour. H() finds the one live instance of T in
// the loaded scene (or among the nodes kept across scene loads) on first use after it died, and
// writes "Null : " to the log when there is none. No instance registers itself. A manager that
// implements an interface which lower folders look up names it as Base (itself a SingleTon of
// the interface, so that both H() find the same instance).
#pragma once

#include "engine/engine.h"
#include "engine/node.h"

namespace engine {

template <class T, class Base = Component>
class SingleTon : public Base {
  public:
    static T* H() {
        if (T* live = instance.get()) return live;
        T* found = nullptr;
        if (Engine* e = Engine::current_or_null()) {
            e->for_each_node([&](Node& n) {
                if (!found) found = n.get<T>();
            });
        }
        instance = Ref<T>(found);
        if (!found && Engine::current_or_null()) eng().log("Null : ");
        return found;
    }

  private:
    // Outlives scene loads; the object it refers to does not. One a thread, as the current engine is.
    inline static thread_local Ref<T> instance;
};

}  // namespace engine
