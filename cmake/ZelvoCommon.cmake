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
endfunction()
