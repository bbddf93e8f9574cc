/* The sanitizer runtime's own defaults for every program of a clang
   sanitizer build; ASAN_OPTIONS in the environment still wins. */

/* clang 14's runtime reads the dynamic thread-local blocks of libraries
   loaded later (libcurl's, on first use) at wrong addresses under glibc 2.36,
   and its leak check then crashes at exit: those blocks are left unscanned. */
/* The null and alignment checks trap (an illegal instruction): the address
   sanitizer reports the trap with a stack trace, as it does a bad access. */
const char* __asan_default_options(void) { return "intercept_tls_get_addr=0:handle_sigill=1"; }
