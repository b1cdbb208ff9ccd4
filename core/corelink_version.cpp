// corelink is assembled from the static modules of core/; this unit only gives
// the shared library a translation unit of its own.
extern "C" const char* corelink_library_version() { return "0.1.0"; }
