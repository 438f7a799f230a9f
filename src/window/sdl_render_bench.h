// The render benchmark of the window build: plays a script unpaced, then draws and times frames
// (wall time of a render and the CPU time of all the process's threads during it).
#pragma once

namespace app {

class Program;

// Prints the figures on stdout; the exit status of the program.
int run_render_bench(Program& program);

}  // namespace app
