// The cloud address check both clients share.
#include "platform/cloud_database.h"

namespace platform {

bool normalise_cloud_address(std::string& address, std::string& error) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    const bool http = address.rfind("http://", 0) == 0 && address.size() > 7;
    const bool https = address.rfind("https://", 0) == 0 && address.size() > 8;
    if (!http && !https) {
        error = "cloud_address must start with http:// or https://";
        return false;
    }
    if (address.find_first_of("?# \t\r\n") != std::string::npos) {
        error = "cloud_address must be a plain address without a query";
        return false;
    }
    return true;
}

}  // namespace platform
