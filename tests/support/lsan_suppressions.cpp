// Under LeakSanitizer: allocations that the system's font configuration keeps for the
// life of the process are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
