# Read by cpack before it packs. The data file names are Chinese in UTF-8, and cpack's archive writer
# cannot store them under a locale that is not UTF-8; say so at once instead of failing half-way.
set(tobrin_locale "$ENV{LC_ALL}")
if(tobrin_locale STREQUAL "")
    set(tobrin_locale "$ENV{LC_CTYPE}")
endif()
if(tobrin_locale STREQUAL "")
    set(tobrin_locale "$ENV{LANG}")
endif()
if(NOT tobrin_locale MATCHES "[Uu][Tt][Ff]-?8")
    message(FATAL_ERROR "The package holds UTF-8 file names, so cpack must run in a UTF-8 locale "
                        "(the current one is '${tobrin_locale}'): run `LC_ALL=C.UTF-8 cpack`, or build the "
                        "target `deb`, which does that.")
endif()
