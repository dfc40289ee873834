// A library without the translation function, for the window's "no connection" message.
extern "C" __attribute__((visibility("default"))) int translate_version() { return 1; }
