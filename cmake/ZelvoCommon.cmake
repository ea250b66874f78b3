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

# A QtTest executable registered with ctest; extra arguments are the libraries it links.
function(zelvo_ajoute_test nom source)
    add_executable(${nom} ${source})
    target_link_libraries(${nom} PRIVATE Qt6::Test ${ARGN})
    zelvo_reglages_cible(${nom})
    add_test(NAME ${nom} COMMAND ${nom})
    set_tests_properties(${nom} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZELVO_NETWORK=offline;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT 120)
    zelvo_exceptions_sanitizer(${nom})
endfunction()

# Marks a test that drives windows, so that it runs on a real X11 display as well as offscreen.
function(zelvo_test_fenetres nom)
    set_property(TEST ${nom} APPEND PROPERTY LABELS fenetres)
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
