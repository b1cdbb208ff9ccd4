// App is assembled from the static modules of app/; this unit only gives the
// shared library a translation unit of its own.
extern "C" const char* palvo_app_library_version() { return "0.1.0"; }
