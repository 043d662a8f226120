// Runs before quilvane-cli starts under Node: the program sees the
// environment of the process (QUILVANE_STEP, TMPDIR, HOME ...) as the
// native program does, instead of emscripten's fixed stand-in.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
