/* Preloaded into the game by bench/cold_start.py: at the return of the second SDL_RenderPresent
 * (the first shows the window's probe colour, the second the game's first frame) it prints the
 * time since FIRST_FRAME_T0 (CLOCK_MONOTONIC nanoseconds, taken by the launcher just before it
 * started the program) and the CPU time of the whole process so far, then ends the process. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static double since_launch_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const char* t0 = getenv("FIRST_FRAME_T0");
    const long long start = t0 ? atoll(t0) : 0;
    return (double)((long long)t.tv_sec * 1000000000LL + t.tv_nsec - start) / 1e6;
}

static double cpu_ms(void) {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

/* SDL is loaded by the window module, out of the global scope: looked up in the library itself. */
int SDL_RenderPresent(void* renderer) {
    static int (*present)(void*);
    static int count;
    if (!present) {
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOLOAD | RTLD_LAZY);
        present = sdl ? (int (*)(void*))dlsym(sdl, "SDL_RenderPresent") : NULL;
        if (!present) {
            fprintf(stderr, "first_frame: no SDL_RenderPresent\n");
            _exit(99);
        }
    }
    const int rc = present(renderer);
    if (++count == 2) {
        fprintf(stderr, "first frame %.2f ms, CPU %.2f ms\n", since_launch_ms(), cpu_ms());
        fflush(stderr);
        _exit(0);
    }
    return rc;
}
