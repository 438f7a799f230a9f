// A file or folder made impossible to write for the test's process while the guard lives.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rimguard::tests {

// Makes a file or folder impossible to write for this process while it lives: immutable for root
// (who ignores modes), mode 444 / 555 for anyone else. `ok` is false where neither can be had.
struct WriteProtected {
    std::string path;
    bool ok = false;
    bool immutable = false;
    explicit WriteProtected(std::string p) : path(std::move(p)) {
        if (::geteuid() == 0) {
            immutable = ok = set_immutable(true);
        } else {
            ok = ::chmod(path.c_str(), std::filesystem::is_directory(path) ? 0555 : 0444) == 0;
        }
    }
    ~WriteProtected() {
        if (immutable)
            set_immutable(false);
        else
            ::chmod(path.c_str(), std::filesystem::is_directory(path) ? 0755 : 0644);
    }
    bool set_immutable(bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
};

}  // namespace rimguard::tests
