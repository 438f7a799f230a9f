// The headless runner under node sees the shell's environment (XDG_DATA_HOME, HOME,
// RIMGUARD_DATA_DIR, ...), as the native program does.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Object.assign(ENV, process.env);
}]);
