// A slow disk for the search benchmark (search_bench --slow-sync MS): preloaded into the programs under
// measurement, it makes every fsync and fdatasync of a process's main thread take SLOW_SYNC_MS longer, as
// a sync of a small file on a busy hard disk does. Only the main thread: that is where a write holds the
// window and the pages back; the engine's own threads sync their stores beside it.
#include <cstdlib>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

void waitAsASlowDisk() {
    if (::syscall(SYS_gettid) != ::getpid())
        return;
    const char* ms = std::getenv("SLOW_SYNC_MS");
    const long wait = ms ? std::atol(ms) : 0;
    timespec pause{wait / 1000, (wait % 1000) * 1000000};
    while (wait > 0 && ::nanosleep(&pause, &pause) != 0) {
    }
}

} // namespace

extern "C" int fsync(int fd) {
    waitAsASlowDisk();
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    waitAsASlowDisk();
    return int(::syscall(SYS_fdatasync, fd));
}
