// Where the authored data files (rounds, towers, experience tables) are read from: the source
// tree's data folder by default, or an override set by the program or by the environment
// variable RIMGUARD_DATA_DIR.
#pragma once

#include <string>

namespace rimguard {

// The data folder, without a trailing slash. Order: set_data_dir(), then $RIMGUARD_DATA_DIR,
// then the folder the build was configured with.
std::string data_dir();
// Overrides the data folder for the rest of the run on this thread (the game it runs); an empty
// path removes the override.
void set_data_dir(const std::string& path);
// data_dir() + "/" + file_name.
std::string data_path(const std::string& file_name);

}  // namespace rimguard
