// The context bound to each thread.
#include "platform/context.h"

namespace platform {
namespace {

thread_local PlatformContext* t_bound = nullptr;

}  // namespace

PlatformContext::PlatformContext() : own_browser(make_log_browser()) {}
PlatformContext::~PlatformContext() = default;

PlatformContext& context() {
    if (t_bound) return *t_bound;
    // Made on a thread's first unbound call and destroyed at its end.
    thread_local PlatformContext own;
    return own;
}

// Bindings must end in reverse order, on the thread that made them.
ContextBinding::ContextBinding(PlatformContext& c) : previous_(t_bound) {
    t_bound = &c;
}

ContextBinding::~ContextBinding() {
    t_bound = previous_;
}

}  // namespace platform
