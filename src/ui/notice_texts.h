// The texts of the three notices: the tower notice of the level bonuses "LEVEL_060" and
// "LEVEL_080", the gold notice of the gold level bonuses, and the mission notice of the fifteen
// missions and the five boss rounds. Texts keep the UI kit's inline colour tags.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rimguard {

struct NoticeTexts {
    std::string picture;  // sprite name of the picture; empty: the picture stays as it is
    std::string title;
    std::string text;
};

// Tower notice for a level-bonus key and the index (0..5) of the tower it added; none for an
// unknown key or an index outside 0..5.
std::optional<NoticeTexts> tower_notice_texts(std::string_view rate, int random);
// Tower notice of a draw or a shop purchase: the tower's picture and its name; none for an id that
// is no tower.
std::optional<NoticeTexts> draw_notice_texts(std::string_view tower);
// Gold notice for a level-bonus key; none for an unknown key.
std::optional<NoticeTexts> gold_notice_texts(std::string_view level);
// Mission notice for "MISSION_0".."MISSION_4", "HIDDEN_0".."HIDDEN_9" and "BOSS_1".."BOSS_5";
// none for any other tag.
std::optional<NoticeTexts> mission_notice_texts(std::string_view mission);

}  // namespace rimguard
