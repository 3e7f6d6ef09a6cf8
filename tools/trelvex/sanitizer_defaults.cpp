// sanitizer_defaults.cpp: leaks the sanitizer build of the tool must not report (caches fontconfig keeps for the life of the process), and quiet suppression summaries.
//
// Pango finds fonts through fontconfig, whose configuration and pattern
// caches are allocated once and never given back; their stacks end inside
// fontconfig (built without frame pointers), so they are matched by library.

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The summary of suppressions used would follow every command's own output
// on stderr; users of a sanitizer build want only real leaks there.
extern "C" const char *__lsan_default_options()
{
    return "print_suppressions=0";
}
