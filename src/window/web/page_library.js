// JavaScript the page's program links: SDL2's audio wakes through emscripten's
// autoResumeAudioContext (on the first touch or key) and calls back through dynCall, which its
// own code does not pull in.
mergeInto(LibraryManager.library, {
  rimguard_audio_wake__deps: ['$autoResumeAudioContext', '$dynCall'],
  rimguard_audio_wake: function () {},
});
