# Compile settings shared by every target of our own code.
function(zelvo_reglages_cible cible)
    target_compile_options(${cible} PRIVATE -Wall -Wextra -Wpedantic)
    if(ZELVO_WERROR)
        target_compile_options(${cible} PRIVATE -Werror)
    endif()
    target_compile_definitions(${cible} PRIVATE
        QT_NO_KEYWORDS
        QT_FORCE_ASSERTS
        _GLIBCXX_ASSERTIONS
        QT_DISABLE_DEPRECATED_UP_TO=0x060400)
    if(ZELVO_SANITIZE)
        target_compile_options(${cible} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${cible} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Registers the test NOM running the command that follows, with what every test has: headless, offline,
# a time limit, the sanitizer options it needs. The command is kept for the X11 twin of a window test.
function(zelvo_enregistre_test nom)
    add_test(NAME ${nom} COMMAND ${ARGN})
    set_tests_properties(${nom} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZELVO_NETWORK=offline;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 120)
    zelvo_exceptions_sanitizer(${nom})
    set_property(GLOBAL PROPERTY ZELVO_COMMANDE_TEST_${nom} ${ARGN})
endfunction()

# A QtTest executable registered with ctest; extra arguments are the libraries it links.
function(zelvo_ajoute_test nom source)
    add_executable(${nom} ${source})
    target_link_libraries(${nom} PRIVATE Qt6::Test ${ARGN})
    zelvo_reglages_cible(${nom})
    zelvo_enregistre_test(${nom} $<TARGET_FILE:${nom}>)
endfunction()

# Marks a test that drives windows (it calls gardeFenetres() in its init()). It runs twice: offscreen,
# and on a real X11 display of its own with a window manager, as NOM_x11 (label x11), since the offscreen
# platform forgives windows placed off screen, focus never given and painting outside a paint event.
# SANS_X11 keeps the twin out while a known window fault, named in a comment beside the call, breaks it.
# Either way Qt's painting and layout warnings printed outside a test function (initTestCase, a
# destructor at exit), which gardeFenetres() does not see, fail the test.
get_filename_component(ZELVO_ECRAN_X11 "${CMAKE_CURRENT_LIST_DIR}/../tests/support/ecran-x11.sh" ABSOLUTE)
get_filename_component(ZELVO_GARDE_FENETRES "${CMAKE_CURRENT_LIST_DIR}/../tests/support/GardeFenetres.h" ABSOLUTE)
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZELVO_GARDE_FENETRES}")
function(zelvo_test_fenetres nom)
    cmake_parse_arguments(PARSE_ARGV 1 vOption "SANS_X11" "" "")
    set_property(TEST ${nom} APPEND PROPERTY LABELS fenetres)
    if(TARGET ${nom})
        target_include_directories(${nom} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
        # Names in the stacks gardeFenetres() prints beside a window warning.
        set_target_properties(${nom} PROPERTIES ENABLE_EXPORTS ON)
    endif()
    # gardeFenetres()'s own list, one quoted pattern a line; "^" (start of the message) becomes "not
    # within a name", the message following QtTest's prefix or starting a line.
    file(STRINGS "${ZELVO_GARDE_FENETRES}" vLignes REGEX "^ +\"[^\"]+\", *(//.*)?$")
    set(vMotifs)
    foreach(vLigne IN LISTS vLignes)
        string(REGEX REPLACE "^ +\"([^\"]+)\".*$" "\\1" vMotif "${vLigne}")
        string(REGEX REPLACE "^\\^" "[^A-Za-z0-9_:]" vMotif "${vMotif}")
        list(APPEND vMotifs "${vMotif}")
    endforeach()
    set_property(TEST ${nom} APPEND PROPERTY FAIL_REGULAR_EXPRESSION ${vMotifs})
    if(NOT vOption_SANS_X11)
        # Made once the directory is read, so that it copies the properties set after this call too.
        cmake_language(EVAL CODE "cmake_language(DEFER CALL zelvo_jumeau_x11 [[${nom}]])")
    endif()
endfunction()

# The X11 twin of the window test NOM: the same command and properties, under ecran-x11.sh, on the xcb
# platform; skipped where Xvfb or openbox is missing (the script's first words say so, which no test can).
function(zelvo_jumeau_x11 nom)
    get_property(vCommande GLOBAL PROPERTY ZELVO_COMMANDE_TEST_${nom})
    set(vJumeau ${nom}_x11)
    add_test(NAME ${vJumeau} COMMAND "${ZELVO_ECRAN_X11}" ${vCommande})
    foreach(vPropriete IN ITEMS ENVIRONMENT ENVIRONMENT_MODIFICATION TIMEOUT LABELS WORKING_DIRECTORY
            FAIL_REGULAR_EXPRESSION PASS_REGULAR_EXPRESSION RESOURCE_LOCK RUN_SERIAL PROCESSORS)
        get_test_property(${nom} ${vPropriete} vValeur)
        if(NOT vValeur STREQUAL "NOTFOUND")
            set_property(TEST ${vJumeau} PROPERTY ${vPropriete} "${vValeur}")
        endif()
    endforeach()
    get_test_property(${vJumeau} ENVIRONMENT vEnvironnement)
    list(TRANSFORM vEnvironnement REPLACE "^QT_QPA_PLATFORM=.*$" "QT_QPA_PLATFORM=xcb")
    # The platform's own warnings, silenced offscreen, are what a real display has to say (X errors).
    list(TRANSFORM vEnvironnement REPLACE "^QT_LOGGING_RULES=.*$" "QT_LOGGING_RULES=qt.qpa.*.warning=true")
    set_tests_properties(${vJumeau} PROPERTIES ENVIRONMENT "${vEnvironnement}"
        SKIP_REGULAR_EXPRESSION "^ecran-x11: [^ ]+ not found")
    set_property(TEST ${vJumeau} APPEND PROPERTY LABELS x11)
endfunction()

# Under the sanitizers, adds to the test's ASAN_OPTIONS what scripts/sanitizers/exceptions-asan.txt lists for
# it: faults inside third-party libraries, each with its reason there.
set(ZELVO_EXCEPTIONS_ASAN "${CMAKE_CURRENT_LIST_DIR}/../scripts/sanitizers/exceptions-asan.txt")
if(ZELVO_SANITIZE)
    if(CMAKE_VERSION VERSION_LESS 3.22)
        message(FATAL_ERROR "ZELVO_SANITIZE needs CMake 3.22 (per-test ASan options)")
    endif()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZELVO_EXCEPTIONS_ASAN}")
endif()
function(zelvo_exceptions_sanitizer nom)
    if(NOT ZELVO_SANITIZE)
        return()
    endif()
    file(STRINGS "${ZELVO_EXCEPTIONS_ASAN}" vLignes REGEX "^${nom}[ \t]")
    foreach(vLigne IN LISTS vLignes)
        string(REGEX REPLACE "^[^ \t]+[ \t]+([^ \t#]+).*$" "\\1" vOption "${vLigne}")
        set_property(TEST ${nom} APPEND PROPERTY ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::${vOption}")
    endforeach()
endfunction()
