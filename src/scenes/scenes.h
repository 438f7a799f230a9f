// Registers the program's scenes and object templates with an engine.
#pragma once

#include <string>

#include "platform/i18n.h"

namespace engine {
class Engine;
class Node;
class StateRegistry;
}  // namespace engine

namespace rimguard::scenes {

struct SceneContext {
    // Shown on the logo scene when the profile could not be read (plain words for the player).
    std::string profile_notice;
};

// The notice shown whenever a write could not reach the profile (a full disk): the launch's notice
// panel, kept above every scene until "확인" closes it.
inline constexpr const char* kUnsavedNotice = "NOTICE_SAVE";
inline constexpr const char* kUnsavedNoticeText = platform::tr_mark(
    "진행 상황을 저장할 수 없습니다. 저장 공간을 확인해 주세요. 방금 한 일은 반영되지 않았습니다.");

// A notice panel under `ui`: a dimmed screen, the title "알림", `text` (translated here) one
// sentence a line and a "확인" button (BUTTON_CLOSE) that closes it.
engine::Node* build_notice_panel(engine::Node& ui, const std::string& name, const std::string& text);

// Scenes and every module's object templates; also sets the profile's unsaved-write handler.
void register_scenes(engine::Engine& e, const SceneContext& context);
// Every module's named fields for the headless runner (once per program).
void register_state_fields(engine::StateRegistry& r);

}  // namespace rimguard::scenes
