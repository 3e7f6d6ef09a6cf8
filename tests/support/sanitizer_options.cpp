// sanitizer_options.cpp: the leak checker's suppressions for the test program.
//
// fontconfig keeps its font caches behind offset-encoded pointers that the
// leak checker cannot follow, and Pango holds them for the life of the
// process, so they are reported at exit although nothing is lost.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
