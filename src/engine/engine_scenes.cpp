// Scene loading: scenes built by name, loaded at the end of the frame (or at once outside one),
// the fade around a scene change, nodes kept across scenes, and the templates instantiated by
// path.
#include <algorithm>
#include <string>

#include "engine/engine.h"

namespace engine {

void Engine::register_scene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Engine::load_scene(const std::string& name) {
    // Within a frame only the name is noted, so the code that asked goes on in a living scene. A
    // later request in the same frame replaces an earlier one.
    if (in_frame_)
        pending_scene_ = name;
    else
        load_scene_now(name);
}

void Engine::load_scene_now(const std::string& name) {
    auto it = scenes_.find(name);
    // An unknown name leaves the loaded scene untouched.
    if (it == scenes_.end()) {
        log("Unknown scene: " + name);
        return;
    }
    make_current();
    for (auto& ch : scene_root_->children_) ch->kill();
    scene_root_->kill();
    // The dead tree is parked, not freed, because a component of it may still be on the call
    // stack. Outside a frame it is freed at the end of this function.
    graveyard_.push_back(std::move(scene_root_));
    destroy_at_end_.clear();
    // Countdowns for nodes that died with the scene go; those for living nodes, such as kept ones,
    // run on.
    std::erase_if(delayed_, [](const Delayed& d) { return !d.node; });
    scene_root_ = std::make_unique<Node>("SCENE");
    scene_name_ = name;
    // The tree is filled before it enters the world, so awake hooks, run by refresh_activation
    // below, find the whole scene built.
    it->second(*scene_root_);
    scene_root_->set_in_world(true);
    scene_root_->refresh_activation();
    if (!in_frame_) graveyard_.clear();
}

void Engine::apply_pending_scene() {
    if (pending_scene_.empty()) return;
    // Emptied before loading, so a load_scene called by the new scene's builder or hooks stays
    // pending instead of being wiped.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    load_scene_now(name);
}

void Engine::fade_load_scene(const std::string& name, float out_sec, float in_sec, Color color) {
    if (fading()) return;  // one scene change at a time
    fade_scene_ = name;
    fade_out_ = out_sec;
    fade_in_ = in_sec;
    fade_t_ = 0;
    fade_color_ = {color.r, color.g, color.b, 0};
    fade_phase_ = FadePhase::Out;
    // Without a fade-out the scene is replaced inside this call, not at the end of the frame.
    if (out_sec <= 0) advance_fade();
}

void Engine::advance_fade() {
    if (fade_phase_ == FadePhase::None) return;
    fade_t_ += static_cast<float>(udt_);
    if (fade_phase_ == FadePhase::Out) {
        fade_color_.a = fade_out_ > 0 ? std::min(1.0f, fade_t_ / fade_out_) : 1.0f;
        // The small tolerance absorbs rounding in the summed frame times. With 0.5 s out and 0.1 s
        // frames, opacity climbs 0.2, 0.4, 0.6, 0.8 and the scene changes on the fifth step.
        if (fade_t_ >= fade_out_ - 1e-4f) {
            load_scene_now(fade_scene_);
            fade_phase_ = FadePhase::In;
            fade_t_ = 0;
            fade_color_.a = 1;
        }
    } else {
        fade_color_.a = fade_in_ > 0 ? std::max(0.0f, 1.0f - fade_t_ / fade_in_) : 0.0f;
        if (fade_t_ >= fade_in_ - 1e-4f) {
            fade_phase_ = FadePhase::None;
            fade_color_.a = 0;
        }
    }
}

// Climbs to the ancestor directly under the scene root and moves that whole branch, so passing a
// nested node keeps its top-level parent too. Nodes outside the scene are ignored.
void Engine::keep_across_scenes(Node& node) {
    if (!node.alive() || node.parent() == kept_root_.get()) return;
    Node* top = &node;
    while (top->parent() && top->parent() != scene_root_.get()) top = top->parent();
    if (top->parent() != scene_root_.get()) return;
    auto owned = top->detach();
    kept_root_->add_child(std::move(owned));
}

// [SECTION] templates

void Engine::register_template(const std::string& path, TemplateFactory factory) {
    templates_[path] = std::move(factory);
}

Node* Engine::instantiate(const std::string& path, Node* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        log("Unknown template: " + path);
        return nullptr;
    }
    return adopt(it->second(), parent);
}

// The parent's tree takes ownership and the returned pointer only observes. Awakening happens in
// add_child, if the parent is live.
Node* Engine::adopt(std::unique_ptr<Node> tree, Node* parent) {
    if (!tree) return nullptr;
    return (parent ? parent : scene_root_.get())->add_child(std::move(tree));
}

}  // namespace engine
