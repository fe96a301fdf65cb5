# The hardening Debian builds its packages with, for the optimised builds: a stack protector, fortified
# C library calls (_FORTIFY_SOURCE=2), format-string checks, and full RELRO with immediate binding.
#
# The flags come from dpkg-buildflags, so they follow what the distribution asks for; without it (not a
# Debian system) the same set is used. Only the hardening flags are taken: optimisation and debug
# information stay the build type's. Debug builds get none of them, because the fortified calls need an
# optimised build (glibc warns about _FORTIFY_SOURCE without one) and the sanitizer build is a debug build.

set(TOBRIN_HARDENING_COMPILE_FLAGS -fstack-protector-strong -Wformat -Werror=format-security
                                   -D_FORTIFY_SOURCE=2)
set(TOBRIN_HARDENING_LINK_FLAGS -Wl,-z,relro -Wl,-z,now)

find_program(TOBRIN_DPKG_BUILDFLAGS dpkg-buildflags)
if(TOBRIN_DPKG_BUILDFLAGS)
    # hardening=+all adds immediate binding (-z now), which Debian leaves out by default.
    function(tobrin_dpkg_buildflags variable result)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${TOBRIN_DPKG_BUILDFLAGS} --get ${variable}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        set(${result} ${flags} PARENT_SCOPE)
    endfunction()
    tobrin_dpkg_buildflags(CPPFLAGS cppflags)
    tobrin_dpkg_buildflags(CXXFLAGS cxxflags)
    tobrin_dpkg_buildflags(LDFLAGS ldflags)
    set(TOBRIN_HARDENING_COMPILE_FLAGS ${cxxflags} ${cppflags})
    list(FILTER TOBRIN_HARDENING_COMPILE_FLAGS INCLUDE REGEX
         "^(-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-Wformat.*|-Werror=format-security|-D_FORTIFY_SOURCE=.*)$")
    set(TOBRIN_HARDENING_LINK_FLAGS ${ldflags})
    list(FILTER TOBRIN_HARDENING_LINK_FLAGS INCLUDE REGEX "^-Wl,-z,(relro|now)$")
endif()

set(tobrin_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
# Quoted, so that each list stays inside its condition.
target_compile_options(tobrin_settings INTERFACE "$<${tobrin_optimised}:${TOBRIN_HARDENING_COMPILE_FLAGS}>")
target_link_options(tobrin_settings INTERFACE "$<${tobrin_optimised}:${TOBRIN_HARDENING_LINK_FLAGS}>")
list(JOIN TOBRIN_HARDENING_COMPILE_FLAGS " " compile_flags)
list(JOIN TOBRIN_HARDENING_LINK_FLAGS " " link_flags)
message(STATUS "Hardening of optimised builds: ${compile_flags} ${link_flags}")
