// MNG_POPUP::OPEN_POPUP_RESULT: shows the result popup. Its parts start hidden and the result
// sequence (MNG_GAME::INIT_RESULT) shows them one by one. When the scene did not hand the popup
// (or the record badge) to the manager, they are found by name once.
#include "engine/engine.h"
#include "ui/mng_popup.h"

namespace rimguard {

namespace {

void find_once(engine::Ref<engine::Node>& ref, const char* name) {
    if (!ref) ref = engine::find_path(engine::eng().scene_root(), name, false);
}

}  // namespace

void MNG_POPUP::OPEN_POPUP_RESULT() {
    find_once(POPUP_RESULT, "POPUP_RESULT");
    find_once(POPUP_MAX, "POPUP_MAX");
    if (engine::Node* popup = POPUP_RESULT.get()) popup->set_active(true);
}

}  // namespace rimguard
