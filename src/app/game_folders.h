// Where the program finds its authored data (data/*.json) and its assets (assets/sprites/*.svg).
//
// A folder named on the command line (--data, --assets) or by $RIMGUARD_DATA_DIR (data only) is
// taken as it is, and is an error when it does not hold what it should. Otherwise the program
// looks beside its executable (../share/rimguard/data and ../share/rimguard/assets, the installed
// layout), then in the folders the build was configured with (the source tree). When nothing is
// found the message names every place it looked.
#pragma once

#include <string>
#include <vector>

namespace app {

struct FolderSearch {
    std::string given;     // --data / --assets, else empty
    std::string given_by;  // how it was given, for messages ("--data")
    std::string env;       // $RIMGUARD_DATA_DIR for the data, else empty
    std::string exe_dir;   // folder of the running executable; empty when unknown
    std::string built_in;  // the folder compiled into the program
};

struct FolderFound {
    std::string path;   // empty when nothing was found
    std::string error;  // names where the program looked
};

// The data folder: must hold towers.json.
FolderFound find_data_folder(const FolderSearch& search);
// The asset folder: must hold sprites/.
FolderFound find_asset_folder(const FolderSearch& search);

// The folder of the running executable (from /proc/self/exe), or empty (always in the browser build).
std::string executable_dir();
// A search filled from the environment, the executable's place and the built-in folders; `given`
// is the option's value.
FolderSearch data_search(const std::string& given);
FolderSearch asset_search(const std::string& given);
// The folders of the compiled catalogues (LANG/LC_MESSAGES/rimguard.mo): ../share/locale beside
// the executable (the installed layout), then the build's own.
std::vector<std::string> locale_folders();
// The asset folder a window draws from (`given` is --assets), or empty after telling on stderr
// where the program looked.
std::string window_asset_folder(const std::string& given);

}  // namespace app
