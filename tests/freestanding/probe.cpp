// Not part of the core: a library that imports what the core must not (the
// C++ runtime's operator new and delete), so that imports.cmake is seen to
// fail on it (the test freestanding.import_check_catches_the_runtime).
int* tolvane_imports_probe() { return new int(1); }
void tolvane_imports_probe_free(int* p) { delete p; }
