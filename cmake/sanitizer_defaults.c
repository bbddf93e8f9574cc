/* The sanitizer runtimes' own defaults for every program of a sanitizer
   build; ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS in the environment
   still win. */

#define CORVEL_TEXT(x) #x
#define CORVEL_NUMBER(x) CORVEL_TEXT(x)

/* A report (a bad access, a leak, undefined behaviour, a trapped check) ends
   the program with a status of its own, one the plug-in never uses (it exits
   0 to 3): a test that expects a failure cannot take a report for it. */
#define CORVEL_REPORT_EXIT "exitcode=" CORVEL_NUMBER(CORVEL_SANITIZER_EXITCODE)

#ifdef __clang__
/* clang 14's runtime reads the dynamic thread-local blocks of libraries
   loaded later (libcurl's, on first use) at wrong addresses under glibc 2.36,
   and its leak check then crashes at exit: those blocks are left unscanned.
   The null and alignment checks trap (an illegal instruction): the address
   sanitizer reports the trap with a stack trace, as it does a bad access. */
#define CORVEL_ASAN_MORE ":intercept_tls_get_addr=0:handle_sigill=1"
#else
#define CORVEL_ASAN_MORE ""
#endif

const char* __asan_default_options(void) { return CORVEL_REPORT_EXIT CORVEL_ASAN_MORE; }
const char* __ubsan_default_options(void) { return CORVEL_REPORT_EXIT; }
const char* __lsan_default_options(void) { return CORVEL_REPORT_EXIT; }
